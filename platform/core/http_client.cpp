#include "platform/core/http_client.h"

#include "platform/core/json/json_reader.h"

#include <QCoroNetworkReply>
#include <QCoroTimer>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>

namespace platform {

namespace {

QString endpointOf(const QUrl& url) {
    return QStringLiteral("%1:%2").arg(url.host()).arg(url.port(url.scheme() == u"https" ? 443 : 80));
}

// What the interface thread copies of an answer in one turn of its event loop (a fraction of a
// millisecond's work); the connection's read buffer holds twice that.
constexpr qint64 kReadSliceBytes = 1024 * 1024;

bool isSuccessOrRedirect(int status) {
    return status >= 200 && status < 400;
}

} // namespace

TransportException::TransportException(Kind kind, QString text) : Error(std::move(text)), m_kind(kind) {}

TransportException TransportException::fromReply(const QNetworkReply& reply) {
    const QUrl url = reply.url();
    const QString where = endpointOf(url);
    const QString detail = reply.errorString();
    switch (reply.error()) {
    case QNetworkReply::ConnectionRefusedError:
        return {Kind::ConnectionRefused, QStringLiteral("Connection refused (%1)").arg(where)};
    case QNetworkReply::HostNotFoundError:
        return {Kind::HostLookupFailed, QStringLiteral("Failed host lookup: '%1'").arg(url.host())};
    case QNetworkReply::TimeoutError:
        return {Kind::TimedOut, QStringLiteral("Connection timed out (%1)").arg(where)};
    case QNetworkReply::RemoteHostClosedError:
        return {Kind::ConnectionClosed, QStringLiteral("Connection closed by the server (%1)").arg(where)};
    default:
        break;
    }
    // Qt has no codes of its own for these; its message names them.
    if (detail.contains(u"unreachable", Qt::CaseInsensitive))
        return {Kind::NetworkUnreachable, QStringLiteral("Network is unreachable (%1)").arg(where)};
    if (detail.contains(u"no route", Qt::CaseInsensitive))
        return {Kind::NoRouteToHost, QStringLiteral("No route to host (%1)").arg(where)};
    return {Kind::Other, QStringLiteral("Network error (%1): %2").arg(where, detail)};
}

QString charsetOf(const QString& contentType) {
    static const QRegularExpression charsetPattern(QStringLiteral(R"re(charset\s*=\s*"?([^";\s]+)"?)re"),
                                                   QRegularExpression::CaseInsensitiveOption);
    const auto match = charsetPattern.match(contentType);
    return match.hasMatch() ? match.captured(1).toLower() : QString();
}

QString decodeBody(const QByteArray& body, const QString& contentType) {
    const QString charset = charsetOf(contentType);
    if (!charset.isEmpty()) {
        QStringDecoder decoder(charset.toLatin1().constData());
        if (decoder.isValid())
            return decoder.decode(body);
    }
    return QString::fromUtf8(body);
}

QString HttpResponse::body() const {
    return decodeBody(bytes, headers.value(QStringLiteral("content-type")));
}

QByteArray HttpResponse::utf8() const {
    const QString charset = charsetOf(headers.value(QStringLiteral("content-type")));
    if (charset.isEmpty() || charset == u"utf-8" || charset == u"utf8")
        return bytes;
    return body().toUtf8();
}

HttpClient::HttpClient(HttpLimits limits) : m_limits(limits) {}

HttpClient::~HttpClient() {
    if (!m_manager)
        return;
    // Requests still out end with an error, so the tasks waiting for them finish instead of staying
    // suspended for good. Their replies report it from the event loop, so the manager (which owns
    // them) then goes after that; otherwise at once, closing its connections.
    // A reply called off a moment ago may not have told its task yet either.
    // Idle kept-alive connections close now, not when the manager finally goes.
    m_manager->clearConnectionCache();
    const QList<QNetworkReply*> replies = m_manager->findChildren<QNetworkReply*>();
    for (QNetworkReply* reply : replies) {
        if (reply->isRunning())
            reply->abort();
    }
    if (!replies.isEmpty())
        m_manager.release()->deleteLater();
}

QCoro::Task<HttpResponse> HttpClient::get(QUrl url, HttpHeaders headers, Cancellation cancel,
                                          DownloadProgress progress) {
    return send("GET", std::move(url), std::move(headers), {}, std::move(cancel), std::move(progress));
}

QCoro::Task<HttpResponse> HttpClient::post(QUrl url, HttpHeaders headers, QString body, Cancellation cancel) {
    return send("POST", std::move(url), std::move(headers), body.toUtf8(), std::move(cancel), {});
}

AnswerTooLargeException::AnswerTooLargeException(qint64 limitBytes)
    : Error(QStringLiteral("The server's answer is larger than %1 MB, the most this computer accepts")
                .arg(limitBytes / (1024 * 1024))) {}

QCoro::Task<HttpResponse> HttpClient::send(QByteArray verb, QUrl url, HttpHeaders headers, QByteArray body,
                                           Cancellation cancel, DownloadProgress progress) {
    cancel.throwIfCancelled();
    QNetworkRequest request(url);
    // Our own timers below tell a connection that never comes from one that stalls.
    request.setTransferTimeout(0);
    for (auto it = headers.cbegin(); it != headers.cend(); ++it)
        request.setRawHeader(it.key().toUtf8(), it.value().toUtf8());

    // Made at the first request, so a program start that sends none does not pay for it.
    if (!m_manager) {
        m_manager = std::make_unique<QNetworkAccessManager>();
        // Redirects would hide the server's own 3xx answer, which counts as a failure.
        m_manager->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
    }
    const HttpLimits limits = m_limits;
    // get() and post() rather than a custom verb: only they tell when the request has gone out,
    // which ends the wait for the connection.
    QNetworkReply* sent = verb == "GET"    ? m_manager->get(request)
                          : verb == "POST" ? m_manager->post(request, body)
                                           : m_manager->sendCustomRequest(request, verb, body);
    std::unique_ptr<QNetworkReply, void (*)(QNetworkReply*)> reply(
        sent, [](QNetworkReply* r) { r->deleteLater(); });
    // The connection is read on this thread: unbounded, one wake-up of its socket would take all
    // the kernel holds (tens of megabytes of a large answer) and parse it in one go.
    reply->setReadBufferSize(2 * kReadSliceBytes);

    enum class Stop { None, ConnectTimeout, Inactive, TooLarge };
    Stop stop = Stop::None;
    QByteArray received;
    qint64 announcedSize = -1;
    // Declared after the reply, so its connections go before the reply does.
    QObject watch;
    QTimer timer;
    timer.setSingleShot(true);
    const auto halt = [&reply, &stop](Stop why) {
        if (stop == Stop::None && reply->isRunning()) {
            stop = why;
            reply->abort();
        }
    };
    bool connected = false; // the request went out, or something came back
    QObject::connect(&timer, &QTimer::timeout, &watch,
                     [&] { halt(connected ? Stop::Inactive : Stop::ConnectTimeout); });
    const auto alive = [&timer, &limits, &connected] {
        connected = true;
        timer.start(int(limits.inactivityTimeout.count()));
    };
    timer.start(int(limits.connectTimeout.count()));
    QObject::connect(reply.get(), &QNetworkReply::requestSent, &watch, alive);
    QObject::connect(reply.get(), &QNetworkReply::uploadProgress, &watch, alive);
    QObject::connect(reply.get(), &QNetworkReply::metaDataChanged, &watch, [&] {
        alive();
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        if (!length.isValid())
            return;
        const qint64 announced = length.toLongLong();
        announcedSize = announced;
        if (announced > limits.maxBodyBytes)
            halt(Stop::TooLarge);
        else if (announced > 0)
            received.reserve(qsizetype(announced) + qsizetype(json::kJsonPadding));
    });
    // Taken as it arrives, so the body is held once, not once by Qt and once more by us: read
    // straight into its place, a slice per turn of the event loop. What arrived while the thread
    // was busy comes as one readyRead; taken whole it would hold the window up for as long as it
    // takes to copy, and more would pile up meanwhile.
    bool sliceQueued = false;
    std::function<void()> takeSlice = [&] {
        const qint64 available = reply->bytesAvailable();
        if (available <= 0 || stop != Stop::None)
            return;
        if (received.size() + available > limits.maxBodyBytes) {
            received = QByteArray();
            halt(Stop::TooLarge);
            return;
        }
        const qint64 slice = std::min(available, kReadSliceBytes);
        const qsizetype at = received.size();
        received.resize(at + qsizetype(slice));
        received.resize(at + qsizetype(std::max<qint64>(0, reply->read(received.data() + at, slice))));
        if (progress)
            progress(received.size(), announcedSize);
        if (available > slice && !sliceQueued) {
            sliceQueued = true;
            QTimer::singleShot(0, &watch, [&] {
                sliceQueued = false;
                takeSlice();
            });
        }
    };
    QObject::connect(reply.get(), &QNetworkReply::readyRead, &watch, [&] {
        alive();
        takeSlice();
    });

    // Aborting closes the connection at once; the reply then finishes with an error.
    cancel.onCancel([watched = QPointer<QNetworkReply>(reply.get())] {
        if (watched && watched->isRunning())
            watched->abort();
    });
    co_await qCoro(reply.get()).waitForFinished();
    timer.stop();
    cancel.onCancel({});
    cancel.throwIfCancelled();

    switch (stop) {
    case Stop::None:
        break;
    case Stop::TooLarge:
        throw AnswerTooLargeException(limits.maxBodyBytes);
    case Stop::ConnectTimeout:
        throw TransportException(TransportException::Kind::TimedOut,
                                 QStringLiteral("Connection timed out (%1)").arg(endpointOf(url)));
    case Stop::Inactive:
        throw TransportException(TransportException::Kind::TimedOut,
                                 QStringLiteral("Read timed out: nothing from the server for %1 s (%2)")
                                     .arg(limits.inactivityTimeout.count() / 1000.0, 0, 'f', 1)
                                     .arg(endpointOf(url)));
    }

    // Codes below 200 are failures of the connection itself (also one dropped mid-answer), and
    // codes from 300 to 399 failures of the protocol; a transfer that broke after a success
    // status (a decompression guard, say) is no answer either. HTTP error statuses (Qt's 201-299
    // and 401-499) are answers like any other.
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    const int error = reply->error();
    if (!status.isValid() || (error > QNetworkReply::NoError && error < 200) ||
        (error >= 300 && error < 400) ||
        (error != QNetworkReply::NoError && isSuccessOrRedirect(status.toInt())))
        throw TransportException::fromReply(*reply);

    HttpResponse response;
    response.statusCode = status.toInt();
    for (const auto& [name, value] : reply->rawHeaderPairs())
        response.headers.insert(QString::fromLatin1(name).toLower(), QString::fromLatin1(value));
    // What is left, a slice a turn as well.
    while (reply->bytesAvailable() > 0) {
        if (received.size() + reply->bytesAvailable() > limits.maxBodyBytes)
            throw AnswerTooLargeException(limits.maxBodyBytes);
        takeSlice();
        if (reply->bytesAvailable() > 0) {
            co_await QCoro::sleepFor(std::chrono::milliseconds(0));
            cancel.throwIfCancelled();
        }
    }
    // Room to spare behind the body, so a JSON answer is parsed where it lies.
    if (received.capacity() - received.size() < qsizetype(json::kJsonPadding))
        received.reserve(received.size() + qsizetype(json::kJsonPadding));
    response.bytes = std::move(received);
    co_return response;
}

} // namespace platform
