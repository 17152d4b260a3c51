#include "fixture_server.h"

#include <httplib.h>

#include <chrono>
#include <thread>

struct FixtureServer::Impl {
    httplib::Server server;
    std::thread thread;
    mutable std::mutex mutex;
    QMap<QString, QList<Answer>> answers; // "METHOD path"
    QList<Request> requests;
};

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
            if (it != impl->answers.end())
                answer = it->size() > 1 ? it->takeFirst() : it->first();
        }
        if (answer.delayMs > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(answer.delayMs));
        res.status = answer.status;
        res.set_content(answer.body.toStdString(), answer.contentType.toStdString());
    };
    m_impl->server.Get(".*", handler);
    m_impl->server.Post(".*", handler);
    m_port = port == 0 ? m_impl->server.bind_to_any_port("127.0.0.1")
                       : (m_impl->server.bind_to_port("127.0.0.1", port) ? port : -1);
    m_impl->thread = std::thread([impl = m_impl.get()] { impl->server.listen_after_bind(); });
}

FixtureServer::~FixtureServer() {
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

QList<FixtureServer::Request> FixtureServer::requests() const {
    std::lock_guard lock(m_impl->mutex);
    return m_impl->requests;
}

QList<FixtureServer::Request> FixtureServer::requestsTo(const QString& method, const QString& path) const {
    QList<Request> matching;
    for (const Request& request : requests())
        if (request.method == method && request.target.section(QLatin1Char('?'), 0, 0) == path)
            matching.append(request);
    return matching;
}
