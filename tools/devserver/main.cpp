// tessaro-devserver: a local stand-in for the pairing server and the data server, for the demo,
// the end-to-end tests and trying the application by hand. It listens on the loopback address only.
#include "sample_data.h"

#include <httplib.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>

namespace {

struct Options {
    int dataPort = 7005;
    int pairingPort = 7001;
    std::uint64_t seed = 42;
    int scale = 1;
    int latencyMs = 0;
    std::string apiKey;                    // accepted besides the keys that activation issues
    std::map<std::string, int> failStatus; // path → status to answer with
    std::set<std::string> dropConnection;  // paths whose connection is closed mid-answer
};

void printUsage(std::FILE* to) {
    std::fputs("usage: tessaro-devserver [options]\n"
               "  --data-port N            port of the data server, paths under /api (default 7005)\n"
               "  --pairing-port N         port of the pairing server (default 7001)\n"
               "  --api-key KEY            accept this API key on the data server (tests, demo)\n"
               "  --seed N                 seed of the sample data (default 42)\n"
               "  --scale N                N times as many machines, for very large months (default 1)\n"
               "  --latency-ms N           wait N ms before every data answer\n"
               "  --fail-status PATH=CODE  answer PATH (e.g. /api/enums/items) with status CODE\n"
               "  --drop-connection PATH   close the connection in the middle of PATH's answer\n",
               to);
}

bool parseNumber(const char* text, long min, long max, long& out) {
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    if (end == text || *end != '\0' || value < min || value > max)
        return false;
    out = value;
    return true;
}

bool parsePort(const char* text, int& port) {
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    if (end == text || *end != '\0' || value < 1 || value > 65535)
        return false;
    port = int(value);
    return true;
}

[[noreturn]] void usageError(const std::string& arg) {
    std::fprintf(stderr, "tessaro-devserver: bad argument '%s'\n", arg.c_str());
    printUsage(stderr);
    std::exit(2);
}

// Exits with status 2 on wrong usage.
Options parseOptions(int argc, char** argv) {
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            printUsage(stdout);
            std::exit(0);
        }
        if (i + 1 >= argc)
            usageError(arg);
        const char* value = argv[++i];
        long number = 0;
        if (arg == "--data-port" || arg == "--pairing-port") {
            if (!parsePort(value, arg == "--data-port" ? options.dataPort : options.pairingPort))
                usageError(arg);
        } else if (arg == "--seed" && parseNumber(value, 0, 2147483647L, number)) {
            options.seed = std::uint64_t(number);
        } else if (arg == "--scale" && parseNumber(value, 1, 10000, number)) {
            options.scale = int(number);
        } else if (arg == "--latency-ms" && parseNumber(value, 0, 600000, number)) {
            options.latencyMs = int(number);
        } else if (arg == "--api-key" && *value != '\0') {
            options.apiKey = value;
        } else if (arg == "--fail-status") {
            const std::string assignment = value;
            const auto eq = assignment.rfind('=');
            if (eq == std::string::npos || eq == 0 ||
                !parseNumber(assignment.c_str() + eq + 1, 100, 599, number))
                usageError(arg);
            options.failStatus[assignment.substr(0, eq)] = int(number);
        } else if (arg == "--drop-connection" && *value == '/') {
            options.dropConnection.insert(value);
        } else {
            usageError(arg);
        }
    }
    return options;
}

void json(httplib::Response& res, int status, const std::string& body) {
    res.status = status;
    res.set_content(body, "application/json; charset=utf-8");
}

devserver::YearMonth currentMonth() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return {local.tm_year + 1900, local.tm_mon + 1};
}

// The data server: reference lists and monthly breakdowns behind a bearer key.
class DataServer {
public:
    DataServer(const Options& options, httplib::Server& server)
        : m_options(options), m_data({options.seed, options.scale}) {
        if (!options.apiKey.empty())
            m_keys.insert(options.apiKey);
        server.Get("/api/enums/categories", [this](const httplib::Request& req, httplib::Response& res) {
            answer(req, res, [this](const httplib::Request&) { return Reply{200, m_data.categoriesJson()}; });
        });
        server.Get("/api/enums/items", [this](const httplib::Request& req, httplib::Response& res) {
            answer(req, res, [this](const httplib::Request&) { return Reply{200, m_data.itemsJson()}; });
        });
        addMonthRoute(
            server, "/api/results/monthly-breakdown",
            [](const devserver::SampleData& d, devserver::YearMonth m) { return d.monthlyBreakdownJson(m); });
        addMonthRoute(server, "/api/results/monthly-breakdown-by-machine-type",
                      [](const devserver::SampleData& d, devserver::YearMonth m) {
                          return d.machineTypeBreakdownJson(m);
                      });
        addMonthRoute(server, "/api/results/monthly-breakdown-by-operator",
                      [](const devserver::SampleData& d, devserver::YearMonth m) {
                          return d.operatorBreakdownJson(m);
                      });
    }

    void acceptKey(const std::string& key) {
        std::lock_guard lock(m_mutex);
        m_keys.insert(key);
    }

private:
    struct Reply {
        int status;
        std::string body;
    };

    template <typename Make>
    void addMonthRoute(httplib::Server& server, const std::string& path, Make make) {
        server.Get(path, [this, path, make](const httplib::Request& req, httplib::Response& res) {
            answer(req, res, [this, path, make](const httplib::Request& r) -> Reply {
                long year = 0, month = 0;
                if (!r.has_param("year") || !r.has_param("month") ||
                    !parseNumber(r.get_param_value("year").c_str(), 1, 9999, year) ||
                    !parseNumber(r.get_param_value("month").c_str(), 1, 12, month))
                    return {400, R"({"error":"year and month are required: year=YYYY&month=1..12"})"};
                const devserver::YearMonth asked{int(year), int(month)};
                if (!(devserver::SampleData::kDataStart <= asked) || !(asked <= currentMonth())) {
                    char body[96];
                    std::snprintf(body, sizeof body, R"({"error":"No data for %04ld-%02ld"})", year, month);
                    return {404, body};
                }
                const std::string cacheKey = path + "?" + std::to_string(year) + "-" + std::to_string(month);
                std::lock_guard lock(m_mutex);
                auto it = m_cache.find(cacheKey);
                if (it == m_cache.end())
                    it = m_cache.emplace(cacheKey, make(m_data, asked)).first;
                return {200, it->second};
            });
        });
    }

    template <typename Handler>
    void answer(const httplib::Request& req, httplib::Response& res, Handler handler) {
        if (m_options.latencyMs > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(m_options.latencyMs));
        if (!authorised(req))
            return json(res, 401, R"({"error":"Invalid or missing API key"})");
        if (const auto it = m_options.failStatus.find(req.path); it != m_options.failStatus.end())
            return json(res, it->second, R"({"error":"Injected failure"})");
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

    bool authorised(const httplib::Request& req) {
        const std::string header = req.get_header_value("Authorization");
        const std::string prefix = "Bearer ";
        if (header.compare(0, prefix.size(), prefix) != 0)
            return false;
        std::lock_guard lock(m_mutex);
        return m_keys.count(header.substr(prefix.size())) > 0;
    }

    const Options& m_options;
    devserver::SampleData m_data;
    std::mutex m_mutex;
    std::set<std::string> m_keys;
    std::map<std::string, std::string> m_cache;
};

void addCommonRoutes(httplib::Server& server, const std::string& prefix) {
    server.Get(prefix + "/health",
               [](const httplib::Request&, httplib::Response& res) { json(res, 200, R"({"status":"ok"})"); });
    server.set_error_handler([](const httplib::Request&, httplib::Response& res) {
        if (res.status == 404 && res.body.empty())
            json(res, 404, R"({"error":"Not found"})");
    });
    server.set_logger([](const httplib::Request& req, const httplib::Response& res) {
        // Method, path and status only: requests carry keys and tokens that must not be logged.
        std::fprintf(stderr, "%s %s -> %d\n", req.method.c_str(), req.path.c_str(), res.status);
    });
}

} // namespace

int main(int argc, char** argv) {
    const Options options = parseOptions(argc, argv);

    httplib::Server data;
    httplib::Server pairing;
    DataServer dataServer(options, data);
    addCommonRoutes(data, "/api");
    addCommonRoutes(pairing, "");

    const char* host = "127.0.0.1";
    if (!data.bind_to_port(host, options.dataPort)) {
        std::fprintf(stderr, "tessaro-devserver: cannot listen on %s:%d\n", host, options.dataPort);
        return 1;
    }
    if (!pairing.bind_to_port(host, options.pairingPort)) {
        std::fprintf(stderr, "tessaro-devserver: cannot listen on %s:%d\n", host, options.pairingPort);
        return 1;
    }
    std::fprintf(stderr,
                 "tessaro-devserver: data server on http://%s:%d/api, pairing server on http://%s:%d\n", host,
                 options.dataPort, host, options.pairingPort);
    std::thread pairingThread([&pairing] { pairing.listen_after_bind(); });
    data.listen_after_bind();
    pairing.stop();
    pairingThread.join();
    return 0;
}
