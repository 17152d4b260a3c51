#include "platform/core/http_client.h"

#include "platform/core/json/json_reader.h"
#include "platform/core/network_thread.h"

#include <QCoroFuture>
#include <QCoroNetworkReply>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QPromise>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QStringDecoder>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <exception>
#include <memory>

namespace platform {

namespace {

QString endpointOf(const QUrl& url) {
    return QStringLiteral("%1:%2").arg(url.host()).arg(url.port(url.scheme() == u"https" ? 443 : 80));
}

// What Qt holds of an answer until it is taken into place, and so the most its HTTP thread reads
// from the socket at once. Much less, and that thread waits on ours between reads (section_bench
// scale: when the last byte came); much more, and a read is a stretch of milliseconds in the
// kernel, which a kernel without preemption does not interrupt for the window.
constexpr qint64 kReadBufferBytes = 1024 * 1024;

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

// Requests still out end with an error (the network thread aborts them before it stops), so the
// tasks waiting for them finish instead of staying suspended for good.
HttpClient::~HttpClient() = default;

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

namespace {

// What a request's caller and its transfer on the network thread share.
struct Exchange {
    Cancellation cancel; // whether it was called off is read on the network thread
    // Set by the transfer before it finishes `done`; read by the caller after.
    HttpResponse response;
    std::exception_ptr error;
    QPromise<void> done;
    std::atomic<bool> over = false;
    // Network thread only: the reply, so the caller can have it aborted.
    QPointer<QNetworkReply> reply;
    bool abandoned = false;
    // How much has come, handed to the caller's thread one report at a time: while the caller is
    // busy the transfer goes on and the caller is told the latest when it is free.
    DownloadProgress progress; // called on the caller's thread
    std::unique_ptr<QObject, void (*)(QObject*)> relay{nullptr, [](QObject* o) { o->deleteLater(); }};
    std::atomic<qint64> received = 0;
    std::atomic<qint64> total = -1;
    std::atomic<bool> reportQueued = false;
};

void report(const std::shared_ptr<Exchange>& exchange, qint64 received, qint64 total) {
    if (!exchange->relay)
        return;
    exchange->received = received;
    exchange->total = total;
    if (exchange->reportQueued.exchange(true))
        return;
    QMetaObject::invokeMethod(
        exchange->relay.get(),
        [weak = std::weak_ptr<Exchange>(exchange)] {
            // Gone when its caller no longer waits for it.
            if (const auto exchange = weak.lock()) {
                exchange->reportQueued = false;
                exchange->progress(exchange->received, exchange->total);
            }
        },
        Qt::QueuedConnection);
}

// The request itself, on the network thread.
QCoro::Task<HttpResponse> receive(QNetworkAccessManager& manager, std::shared_ptr<Exchange> exchange,
                                  QByteArray verb, QNetworkRequest request, QByteArray body,
                                  HttpLimits limits) {
    if (exchange->abandoned || exchange->cancel.isCancelled())
        throw CancelledException();
    const QUrl url = request.url();
    // get() and post() rather than a custom verb: only they tell when the request has gone out,
    // which ends the wait for the connection.
    QNetworkReply* sent = verb == "GET"    ? manager.get(request)
                          : verb == "POST" ? manager.post(request, body)
                                           : manager.sendCustomRequest(request, verb, body);
    std::unique_ptr<QNetworkReply, void (*)(QNetworkReply*)> reply(
        sent, [](QNetworkReply* r) { r->deleteLater(); });
    exchange->reply = reply.get();
    // Unbounded, Qt would hold all that arrived while we were busy, besides our copy.
    reply->setReadBufferSize(kReadBufferBytes);

    enum class Stop { None, ConnectTimeout, Inactive, TooLarge, ErrorBodyRead };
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
    qint64 bodyLimit = limits.maxBodyBytes;
    bool errorStatus = false;
    QObject::connect(reply.get(), &QNetworkReply::metaDataChanged, &watch, [&] {
        alive();
        const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        errorStatus = status.isValid() && !isSuccessOrRedirect(status.toInt());
        if (errorStatus)
            bodyLimit = std::min(limits.maxBodyBytes, limits.maxErrorBodyBytes);
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        if (!length.isValid())
            return;
        const qint64 announced = length.toLongLong();
        announcedSize = announced;
        if (announced > limits.maxBodyBytes && !errorStatus)
            halt(Stop::TooLarge);
        else if (announced > 0)
            received.reserve(qsizetype(std::min(announced, bodyLimit)) + qsizetype(json::kJsonPadding));
    });
    // Taken as it arrives, so the body is held once, not once by Qt and once more by us: read
    // straight into its place.
    const auto take = [&] {
        qint64 available = reply->bytesAvailable();
        if (available <= 0 || stop != Stop::None)
            return;
        const bool over = received.size() + available > bodyLimit;
        if (over && !errorStatus) {
            received = QByteArray();
            halt(Stop::TooLarge);
            return;
        }
        // An error's message: its start is all that is shown.
        if (over)
            available = bodyLimit - received.size();
        const qsizetype at = received.size();
        received.resize(at + qsizetype(available));
        received.resize(at + qsizetype(std::max<qint64>(0, reply->read(received.data() + at, available))));
        if (over)
            halt(Stop::ErrorBodyRead);
        else
            report(exchange, received.size(), announcedSize);
    };
    QObject::connect(reply.get(), &QNetworkReply::readyRead, &watch, [&] {
        alive();
        take();
    });

    co_await qCoro(reply.get()).waitForFinished();
    timer.stop();
    if (exchange->cancel.isCancelled() || exchange->abandoned)
        throw CancelledException();

    switch (stop) {
    case Stop::None:
    case Stop::ErrorBodyRead:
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
    const bool cutShort = stop == Stop::ErrorBodyRead; // aborted by us, with all we wanted
    if (!status.isValid() ||
        (!cutShort && ((error > QNetworkReply::NoError && error < 200) || (error >= 300 && error < 400) ||
                       (error != QNetworkReply::NoError && isSuccessOrRedirect(status.toInt())))))
        throw TransportException::fromReply(*reply);

    HttpResponse response;
    response.statusCode = status.toInt();
    for (const auto& [name, value] : reply->rawHeaderPairs())
        response.headers.insert(QString::fromLatin1(name).toLower(), QString::fromLatin1(value));
    // What is left.
    if (!cutShort)
        take();
    if (stop == Stop::TooLarge)
        throw AnswerTooLargeException(limits.maxBodyBytes);
    // Room to spare behind the body, so a JSON answer is parsed where it lies.
    if (received.capacity() - received.size() < qsizetype(json::kJsonPadding))
        received.reserve(received.size() + qsizetype(json::kJsonPadding));
    response.bytes = std::move(received);
    co_return response;
}

// Runs a request on the network thread and hands its outcome to the caller.
QCoro::Task<> transfer(NetworkThread& network, std::shared_ptr<Exchange> exchange, QByteArray verb,
                       QNetworkRequest request, QByteArray body, HttpLimits limits) {
    network.transferBegan();
    try {
        exchange->response = co_await receive(network.manager(), exchange, std::move(verb),
                                              std::move(request), std::move(body), limits);
    } catch (...) {
        exchange->error = std::current_exception();
    }
    exchange->over = true;
    exchange->done.finish();
    network.transferEnded();
}

} // namespace

QCoro::Task<HttpResponse> HttpClient::send(QByteArray verb, QUrl url, HttpHeaders headers, QByteArray body,
                                           Cancellation cancel, DownloadProgress progress) {
    cancel.throwIfCancelled();
    QNetworkRequest request(url);
    // Our own timers tell a connection that never comes from one that stalls.
    request.setTransferTimeout(0);
    for (auto it = headers.cbegin(); it != headers.cend(); ++it)
        request.setRawHeader(it.key().toUtf8(), it.value().toUtf8());

    // Started at the first request, so a program start that sends none does not pay for it.
    if (!m_network)
        m_network = std::make_unique<NetworkThread>();
    NetworkThread& network = *m_network;
    auto exchange = std::make_shared<Exchange>();
    exchange->cancel = cancel;
    if (progress) {
        exchange->progress = std::move(progress);
        exchange->relay.reset(new QObject);
    }
    exchange->done.start();
    QFuture<void> done = exchange->done.future();
    network.post([&network, exchange, verb = std::move(verb), request, body = std::move(body),
                  limits = m_limits]() mutable {
        // Runs on by itself: it ends when its reply does.
        transfer(network, std::move(exchange), std::move(verb), std::move(request), std::move(body), limits);
    });

    // Called off, or no longer waited for: the connection closes at once. Once the transfer is
    // over there is nothing to close, and the network thread may be gone with its client.
    const auto abort = [&network, weak = std::weak_ptr<Exchange>(exchange)] {
        const auto exchange = weak.lock();
        if (!exchange || exchange->over)
            return;
        network.post([exchange] {
            exchange->abandoned = true;
            if (exchange->reply && exchange->reply->isRunning())
                exchange->reply->abort();
        });
    };
    cancel.onCancel(abort);
    const auto leave = qScopeGuard([&] {
        cancel.onCancel({});
        abort();
    });
    co_await done;
    cancel.throwIfCancelled();
    if (exchange->error)
        std::rethrow_exception(exchange->error);
    co_return std::move(exchange->response);
}

} // namespace platform
