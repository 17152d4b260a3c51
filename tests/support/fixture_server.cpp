/*
 * Runs an HTTP server on its own thread and answers GET and POST from a table keyed by method and
 * path. One handler serves both: it records the request, picks the scripted answer, adjusts its
 * month, waits if told to, then sends the body whole or in pieces. Tests script and read from
 * their own thread, so a mutex guards what both sides share.
 */
#include "fixture_server.h"

#include <httplib.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <thread>

struct FixtureServer::Impl {
    httplib::Server server;
    std::thread thread;
    mutable std::mutex mutex;
    QMap<QString, QList<Answer>> answers; // "METHOD path"
    QList<Request> requests;
    int abandoned = 0;
};

namespace {

// The first "key": <digits> of a JSON text with its number replaced.
void replaceFirstNumber(QByteArray& body, const QByteArray& key, const std::string& value) {
    // With key year and value 2024, "year": 2025 becomes "year": 2024. Only the first occurrence
    // of the quoted key is looked at; if no digit follows it, the body stays as it is.
    const QByteArray quoted = '"' + key + '"';
    qsizetype at = body.indexOf(quoted);
    if (at < 0)
        return;
    at += quoted.size();
    while (at < body.size() && (body[at] == ' ' || body[at] == ':'))
        ++at;
    qsizetype end = at;
    while (end < body.size() && body[end] >= '0' && body[end] <= '9')
        ++end;
    if (end > at)
        body.replace(at, end - at, QByteArray::fromStdString(value));
}

} // namespace

FixtureServer::FixtureServer(int port) : m_impl(std::make_unique<Impl>()) {
    auto handler = [impl = m_impl.get()](const httplib::Request& req, httplib::Response& res) {
        Request recorded;
        recorded.method = QString::fromStdString(req.method);
        recorded.target = QString::fromStdString(req.target);
        for (const auto& [name, value] : req.headers)
            recorded.headers.insert(QString::fromStdString(name).toLower(), QString::fromStdString(value));
        recorded.body = QByteArray::fromStdString(req.body);

        Answer answer{404, "{\"error\":\"not scripted\"}"};
        {
            std::lock_guard lock(impl->mutex);
            impl->requests.append(recorded);
            const auto it =
                impl->answers.find(recorded.method + QLatin1Char(' ') + QString::fromStdString(req.path));
            // With A and B scripted, requests get A, B, B, as the last answer is not removed. The
            // list must not be empty, since first() needs an element.
            if (it != impl->answers.end())
                answer = it->size() > 1 ? it->takeFirst() : it->first();
        }
        if (answer.monthAsked && req.has_param("year") && req.has_param("month")) {
            replaceFirstNumber(answer.body, "year", req.get_param_value("year"));
            replaceFirstNumber(answer.body, "month", req.get_param_value("month"));
        }
        // The lock is already released, so a delayed answer does not block a test that reads
        // requests() meanwhile.
        if (answer.delayMs > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(answer.delayMs));
        res.status = answer.status;
        if (answer.pieceDelayMs > 0) {
            auto body = std::make_shared<std::string>(answer.body.toStdString());
            const auto pause = std::chrono::milliseconds(answer.pieceDelayMs);
            res.set_content_provider(
                body->size(), answer.contentType.toStdString(),
                [body, pause, impl](size_t offset, size_t length, httplib::DataSink& sink) {
                    // Each call waits, then sends at most an eighth of the body plus one byte: 100
                    // bytes go as seven pieces of 13 and one of 9.
                    std::this_thread::sleep_for(pause);
                    if (sink.is_writable() &&
                        sink.write(body->data() + offset, std::min(length, body->size() / 8 + 1)))
                        return true;
                    std::lock_guard lock(impl->mutex);
                    ++impl->abandoned;
                    return false;
                });
            return;
        }
        res.set_content(answer.body.toStdString(), answer.contentType.toStdString());
    };
    m_impl->server.Get(".*", handler);
    m_impl->server.Post(".*", handler);
    // Binding before the thread starts lets baseUrl() give the real port once the constructor
    // returns; m_port is -1 when binding fails.
    m_port = port == 0 ? m_impl->server.bind_to_any_port("127.0.0.1")
                       : (m_impl->server.bind_to_port("127.0.0.1", port) ? port : -1);
    m_impl->thread = std::thread([impl = m_impl.get()] { impl->server.listen_after_bind(); });
}

FixtureServer::~FixtureServer() {
    // stop() makes listen_after_bind() return, so join() can finish; the thread must end before
    // the Impl it uses is destroyed.
    m_impl->server.stop();
    m_impl->thread.join();
}

void FixtureServer::script(const QString& method, const QString& path, Answer answer) {
    scriptSequence(method, path, {std::move(answer)});
}

void FixtureServer::scriptSequence(const QString& method, const QString& path, QList<Answer> answers) {
    std::lock_guard lock(m_impl->mutex);
    m_impl->answers.insert(method + QLatin1Char(' ') + path, std::move(answers));
}

QString FixtureServer::baseUrl() const {
    return QStringLiteral("http://127.0.0.1:%1").arg(m_port);
}

int FixtureServer::abandoned() const {
    std::lock_guard lock(m_impl->mutex);
    return m_impl->abandoned;
}

QList<FixtureServer::Request> FixtureServer::requests() const {
    std::lock_guard lock(m_impl->mutex);
    return m_impl->requests;
}

QList<FixtureServer::Request> FixtureServer::requestsTo(const QString& method, const QString& path) const {
    QList<Request> matching;
    // requests() copies the list under the lock; the mutex is not recursive, so this method must
    // not hold it here.
    for (const Request& request : requests())
        if (request.method == method && request.target.section(QLatin1Char('?'), 0, 0) == path)
            matching.append(request);
    return matching;
}
