#pragma once

#include "platform/core/cancellation.h"
#include "platform/core/errors.h"

#include <QCoroTask>
#include <QMap>
#include <QString>
#include <QUrl>

#include <chrono>
#include <functional>
#include <memory>

class QNetworkReply;

namespace platform {

class NetworkThread;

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

// An answer larger than the client accepts (announced or counted as it arrived); nothing of it
// is kept.
class AnswerTooLargeException : public Error {
public:
    explicit AnswerTooLargeException(qint64 limitBytes);
};

// How long a request may wait and how much it may bring. A connection not made within
// connectTimeout, or no byte moving either way for inactivityTimeout, ends the request with a
// TransportException of kind TimedOut, which counts as failing to reach the server.
struct HttpLimits {
    std::chrono::milliseconds connectTimeout{10'000};
    std::chrono::milliseconds inactivityTimeout{30'000};
    // Well above the largest month a real fleet sends (a few hundred megabytes).
    qint64 maxBodyBytes = qint64(1) << 30;
    // An error status's body is a message for a person: what comes past this is not read, and the
    // answer ends there.
    qint64 maxErrorBodyBytes = 64 * 1024;
};

// How much of an answer's body has come, as it comes: the bytes so far and the whole as the
// server announced it (-1 when it announced none).
using DownloadProgress = std::function<void(qint64 received, qint64 total)>;

// GET and POST over QNetworkAccessManager, on a thread of its own (made at the first request);
// the caller is resumed, and told of progress, on its own thread. Every status is an answer; only a failure
// to get one raises TransportException, also a transfer that breaks after the status line. No retry of its
// own; the waits and the size of an answer are bounded by HttpLimits. A request given a
// Cancellation that is cancelled closes its connection at once and ends with CancelledException.
class HttpClient {
public:
    explicit HttpClient(HttpLimits limits = {});
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    QCoro::Task<HttpResponse> get(QUrl url, HttpHeaders headers, Cancellation cancel = {},
                                  DownloadProgress progress = {});
    QCoro::Task<HttpResponse> post(QUrl url, HttpHeaders headers, QString body, Cancellation cancel = {});

    // Applies to requests sent from now on.
    void setLimits(HttpLimits limits) { m_limits = limits; }
    const HttpLimits& limits() const { return m_limits; }

private:
    QCoro::Task<HttpResponse> send(QByteArray verb, QUrl url, HttpHeaders headers, QByteArray body,
                                   Cancellation cancel, DownloadProgress progress);
    std::unique_ptr<NetworkThread> m_network;
    HttpLimits m_limits;
};

// Decodes a body by the charset parameter of a Content-Type value; UTF-8 when none is named or
// the named one is unknown.
QString decodeBody(const QByteArray& body, const QString& contentType);
// The charset named by a Content-Type value, in lower case; empty when it names none.
QString charsetOf(const QString& contentType);

} // namespace platform
