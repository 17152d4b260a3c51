#include "platform/core/http_client.h"

#include "platform/core/json/json_reader.h"

#include <QCoroNetworkReply>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QRegularExpression>
#include <QStringDecoder>

#include <memory>

namespace platform {

TransportException::TransportException(Kind kind, QString text) : Error(std::move(text)), m_kind(kind) {}

TransportException TransportException::fromReply(const QNetworkReply& reply) {
    const QUrl url = reply.url();
    const QString where =
        QStringLiteral("%1:%2").arg(url.host()).arg(url.port(url.scheme() == u"https" ? 443 : 80));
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

HttpClient::HttpClient() = default;

HttpClient::~HttpClient() {
    if (!m_manager)
        return;
    // Requests still out end with an error, so the tasks waiting for them finish instead of staying
    // suspended for good. Their replies report it from the event loop, so the manager (which owns
    // them) then goes after that; otherwise at once, closing its connections.
    // A reply called off a moment ago may not have told its task yet either.
    const QList<QNetworkReply*> replies = m_manager->findChildren<QNetworkReply*>();
    for (QNetworkReply* reply : replies) {
        if (reply->isRunning())
            reply->abort();
    }
    if (!replies.isEmpty())
        m_manager.release()->deleteLater();
}

QCoro::Task<HttpResponse> HttpClient::get(QUrl url, HttpHeaders headers, Cancellation cancel) {
    return send("GET", std::move(url), std::move(headers), {}, std::move(cancel));
}

QCoro::Task<HttpResponse> HttpClient::post(QUrl url, HttpHeaders headers, QString body, Cancellation cancel) {
    return send("POST", std::move(url), std::move(headers), body.toUtf8(), std::move(cancel));
}

QCoro::Task<HttpResponse> HttpClient::send(QByteArray verb, QUrl url, HttpHeaders headers, QByteArray body,
                                           Cancellation cancel) {
    cancel.throwIfCancelled();
    QNetworkRequest request(url);
    request.setTransferTimeout(0);
    for (auto it = headers.cbegin(); it != headers.cend(); ++it)
        request.setRawHeader(it.key().toUtf8(), it.value().toUtf8());

    // Made at the first request, so a program start that sends none does not pay for it.
    if (!m_manager) {
        m_manager = std::make_unique<QNetworkAccessManager>();
        // Redirects would hide the server's own 3xx answer, which counts as a failure.
        m_manager->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
    }
    std::unique_ptr<QNetworkReply, void (*)(QNetworkReply*)> reply(
        m_manager->sendCustomRequest(request, verb, body), [](QNetworkReply* r) { r->deleteLater(); });
    // Aborting closes the connection at once; the reply then finishes with an error.
    cancel.onCancel([watched = QPointer<QNetworkReply>(reply.get())] {
        if (watched && watched->isRunning())
            watched->abort();
    });
    co_await qCoro(reply.get()).waitForFinished();
    cancel.onCancel({});
    cancel.throwIfCancelled();

    // Codes below 200 are failures of the connection itself (also one dropped mid-answer);
    // HTTP error statuses are answers like any other.
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    const int error = reply->error();
    if (!status.isValid() || (error > QNetworkReply::NoError && error < 200))
        throw TransportException::fromReply(*reply);

    HttpResponse response;
    response.statusCode = status.toInt();
    for (const auto& [name, value] : reply->rawHeaderPairs())
        response.headers.insert(QString::fromLatin1(name).toLower(), QString::fromLatin1(value));
    // Kept with room to spare behind the body, so a JSON answer is parsed where it lies.
    response.bytes = json::withJsonPadding(reply->readAll());
    co_return response;
}

} // namespace platform
