/*
 * Serves the reference lists and the monthly breakdowns from generated sample data. Every route
 * registered here goes through answer(), which applies the delay, the key check, the injected
 * failures and the dropped connections around a handler that only builds a status and a body.
 * Month routes also validate the date and keep each finished body in a cache. One mutex guards
 * both the accepted keys and that cache, because requests and newly issued keys can arrive on
 * different threads.
 */
#include "data_server.h"

#include "http_util.h"

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <thread>

namespace devserver {

namespace {

// Local time, read again for each request, so a server left running starts to serve a new month
// when it begins. tm_year counts from 1900 and tm_mon from 0, hence the two corrections.
YearMonth currentMonth() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return {local.tm_year + 1900, local.tm_mon + 1};
}

} // namespace

// Called from the pairing server's thread while data requests may be checking keys, so the insert
// needs the lock.
void DataServer::acceptKey(const std::string& key) {
    std::lock_guard lock(m_mutex);
    m_keys.insert(key);
}

template <typename Make>
void DataServer::addMonthRoute(httplib::Server& server, const std::string& path, Make make) {
    server.Get(path, [this, path, make](const httplib::Request& req, httplib::Response& res) {
        answer(req, res, [this, path, make](const httplib::Request& r) -> Reply {
            long year = 0, month = 0;
            if (!r.has_param("year") || !r.has_param("month") ||
                !parseNumber(r.get_param_value("year").c_str(), 1, 9999, year) ||
                !parseNumber(r.get_param_value("month").c_str(), 1, 12, month))
                return {400, R"({"error":"year and month are required: year=YYYY&month=1..12"})"};
            const YearMonth asked{int(year), int(month)};
            // Both ends are inclusive: the first month of the sample data and the current month
            // are answered, and anything outside gets a 404 such as "No data for 2024-03".
            if (!(m_data.dataStart() <= asked) || !(asked <= currentMonth())) {
                char body[96];
                std::snprintf(body, sizeof body, R"({"error":"No data for %04ld-%02ld"})", year, month);
                return {404, body};
            }
            // The path is part of the key because the month routes share one map, for example
            // "/api/results/monthly-breakdown?2025-2".
            const std::string cacheKey = path + "?" + std::to_string(year) + "-" + std::to_string(month);
            // Held while the body is built, so two requests for the same new month build it once.
            // Other month requests and key checks wait meanwhile.
            std::lock_guard lock(m_mutex);
            auto it = m_cache.find(cacheKey);
            if (it == m_cache.end())
                it = m_cache.emplace(cacheKey, make(m_data, asked)).first;
            return {200, it->second};
        });
    });
}

template <typename Handler>
void DataServer::answer(const httplib::Request& req, httplib::Response& res, Handler handler) {
    // Comes before the key check and outside the lock, so refused requests are delayed too but do
    // not hold up others.
    if (m_options.latencyMs > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(m_options.latencyMs));
    // authorised() releases the mutex before it returns. The month handlers lock the same
    // non-recursive mutex later, so it must not be held across the handler call.
    if (!authorised(req))
        return json(res, 401, R"({"error":"Invalid or missing API key"})");
    // A path fails whatever its query; a path with a query fails for that query only.
    auto it = m_options.failStatus.find(req.target);
    if (it == m_options.failStatus.end())
        it = m_options.failStatus.find(req.path);
    if (it != m_options.failStatus.end()) {
        if (m_options.errorBodyMegabytes == 0)
            return json(res, it->second, R"({"error":"Injected failure"})");
        // Letters that do not compress away, sent as they are.
        const std::size_t size = std::size_t(m_options.errorBodyMegabytes) << 20;
        std::string body = "Injected failure ";
        body.reserve(size);
        // A fixed seed makes each injected body of a given size identical. The first step gives
        // 1015568748, which is 12 modulo 26, so the padding starts with 'm'.
        std::uint32_t seed = 1;
        while (body.size() < size)
            body.push_back(char('a' + (seed = seed * 1664525u + 1013904223u) % 26));
        res.status = it->second;
        res.set_content(std::move(body), "application/octet-stream");
        return;
    }
    const Reply reply = handler(req);
    if (m_options.dropConnection.count(req.path)) {
        // Promise the whole answer, send nothing of it and close the connection.
        res.status = reply.status;
        res.set_content_provider(reply.body.size(), "application/json",
                                 [](size_t, size_t, httplib::DataSink&) { return false; });
        return;
    }
    json(res, reply.status, reply.body);
}

// Keeps a reference to the options, which must therefore outlive this object; the route handlers
// capture this, so the object must outlive the serving too.
DataServer::DataServer(const Options& options, httplib::Server& server)
    : m_options(options), m_data({options.seed, options.scale, options.ingredients, options.seasons}) {
    if (!options.apiKey.empty())
        m_keys.insert(options.apiKey);
    server.Get("/api/enums/categories", [this](const httplib::Request& req, httplib::Response& res) {
        answer(req, res, [this](const httplib::Request&) { return Reply{200, m_data.categoriesJson()}; });
    });
    server.Get("/api/enums/items", [this](const httplib::Request& req, httplib::Response& res) {
        answer(req, res, [this](const httplib::Request&) { return Reply{200, m_data.itemsJson()}; });
    });
    addMonthRoute(server, "/api/results/monthly-breakdown",
                  [](const SampleData& d, YearMonth m) { return d.monthlyBreakdownJson(m); });
    addMonthRoute(server, "/api/results/monthly-breakdown-by-machine-type",
                  [](const SampleData& d, YearMonth m) { return d.machineTypeBreakdownJson(m); });
    addMonthRoute(server, "/api/results/monthly-breakdown-by-operator",
                  [](const SampleData& d, YearMonth m) { return d.operatorBreakdownJson(m); });
}

bool DataServer::authorised(const httplib::Request& req) {
    const std::string header = req.get_header_value("Authorization");
    const std::string prefix = "Bearer ";
    // compare() also fails on a missing or shorter header, so the substr below never starts past
    // the end.
    if (header.compare(0, prefix.size(), prefix) != 0)
        return false;
    std::lock_guard lock(m_mutex);
    return m_keys.count(header.substr(prefix.size())) > 0;
}

} // namespace devserver
