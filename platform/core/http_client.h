#pragma once

#include "platform/core/cancellation.h"
#include "platform/core/errors.h"

#include <QCoroTask>
#include <QMap>
#include <QString>
#include <QUrl>

class QNetworkAccessManager;
class QNetworkReply;

namespace platform {

using HttpHeaders = QMap<QString, QString>;

struct HttpResponse {
    int statusCode = 0;
    HttpHeaders headers; // names in lower case
    QByteArray bytes;    // the body as received

    // The body as text, decoded by the Content-Type charset; UTF-8 when it names none.
    QString body() const;
    // The body as UTF-8: the bytes themselves when they are UTF-8 already.
    QByteArray utf8() const;
};

// The server could not be reached or the connection failed before an answer arrived. The text
// form names the failure in plain words ("Connection refused", "Failed host lookup: 'host'").
class TransportException : public Error {
public:
    enum class Kind {
        ConnectionRefused,
        HostLookupFailed,
        NetworkUnreachable,
        NoRouteToHost,
        TimedOut,
        ConnectionClosed,
        Other
    };
    TransportException(Kind kind, QString text);
    Kind kind() const { return m_kind; }
    static TransportException fromReply(const QNetworkReply& reply);

private:
    Kind m_kind;
};

// GET and POST over QNetworkAccessManager. Every status is an answer; only a failure to get one
// raises TransportException. No time limit and no retry of its own. A request given a
// Cancellation that is cancelled closes its connection at once and ends with CancelledException.
class HttpClient {
public:
    HttpClient();
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    QCoro::Task<HttpResponse> get(QUrl url, HttpHeaders headers, Cancellation cancel = {});
    QCoro::Task<HttpResponse> post(QUrl url, HttpHeaders headers, QString body, Cancellation cancel = {});

private:
    QCoro::Task<HttpResponse> send(QByteArray verb, QUrl url, HttpHeaders headers, QByteArray body,
                                   Cancellation cancel);
    std::unique_ptr<QNetworkAccessManager> m_manager;
};

// Decodes a body by the charset parameter of a Content-Type value; UTF-8 when none is named or
// the named one is unknown.
QString decodeBody(const QByteArray& body, const QString& contentType);
// The charset named by a Content-Type value, in lower case; empty when it names none.
QString charsetOf(const QString& contentType);

} // namespace platform
