/*
 * Drives platform::HttpClient against servers on the loopback address and checks what the caller
 * ends up with: a response, or an exception of a given type. The Qt servers written here answer
 * through signals on the test's own thread, so they move only while runSync, waitUntil or
 * processEvents turns the event loop. BulkServer uses blocking sockets on a separate thread
 * instead, because its test deliberately keeps the caller's thread busy. Ports are picked by the
 * system, and each server's url() has to be read after its constructor has begun listening.
 */
#include "platform/core/http_client.h"
#include "tests/support/fixture_server.h"
#include "tests/support/run_sync.h"
#include "tests/support/wait.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

namespace {

TEST(HttpClient, ReturnsStatusHeadersAndBodyAndSendsHeaders) {
    FixtureServer server;
    // The path is scripted without a query, yet it answers the request for
    // /api/x?year=2025&month=3; the query shows up only in the recorded target.
    server.script(QStringLiteral("GET"), QStringLiteral("/api/x"), {404, "{\"error\":\"nope\"}"});
    platform::HttpClient client;

    const auto response =
        runSync(client.get(QUrl(server.baseUrl() + QStringLiteral("/api/x?year=2025&month=3")),
                           {{QStringLiteral("Authorization"), QStringLiteral("Bearer k")}}));
    // An error status is an ordinary response, not an exception: the 404 comes back with its body
    // and headers.
    EXPECT_EQ(response.statusCode, 404);
    EXPECT_EQ(response.body(), QStringLiteral("{\"error\":\"nope\"}"));
    // The script names no content type, so this value is the fixture server's default. The lookup
    // uses the lower-case name.
    EXPECT_EQ(response.headers.value(QStringLiteral("content-type")), QStringLiteral("application/json"));

    const auto requests = server.requests();
    // Stops the test here if the count is off, since requests[0] below would be out of range on an
    // empty list.
    ASSERT_EQ(requests.size(), 1);
    EXPECT_EQ(requests[0].method, QStringLiteral("GET"));
    EXPECT_EQ(requests[0].target, QStringLiteral("/api/x?year=2025&month=3"));
    EXPECT_EQ(requests[0].headers.value(QStringLiteral("authorization")), QStringLiteral("Bearer k"));
}

// The é makes the encoding visible: the text is 15 characters long but 16 bytes in UTF-8, so a
// body sent in Latin-1 would differ.
TEST(HttpClient, PostsTheBodyAsUtf8) {
    FixtureServer server;
    server.script(QStringLiteral("POST"), QStringLiteral("/s"), {201, "{}"});
    platform::HttpClient client;
    const auto response =
        runSync(client.post(QUrl(server.baseUrl() + QStringLiteral("/s")),
                            {{QStringLiteral("Content-Type"), QStringLiteral("application/json")}},
                            QStringLiteral("{\"slug\":\"café\"}")));
    EXPECT_EQ(response.statusCode, 201);
    // value(0) gives a default request when none was recorded, so a missing request fails the
    // comparison rather than reading out of range.
    EXPECT_EQ(server.requests().value(0).body, QStringLiteral("{\"slug\":\"café\"}").toUtf8());
}

TEST(HttpClient, DecodesTheBodyByTheContentTypeCharset) {
    FixtureServer server;
    // In Latin-1 the è is the single byte 0xE8, which is not valid UTF-8 before an m. The right
    // text can therefore come out only if the charset in the header is honoured.
    const QByteArray latin1 = QStringLiteral("{\"name\":\"Crème\"}").toLatin1();
    server.script(QStringLiteral("GET"), QStringLiteral("/latin"),
                  {200, latin1, "application/json; charset=ISO-8859-1"});
    // Same text as UTF-8, with no charset named, so the decoder has to choose UTF-8 by itself.
    server.script(QStringLiteral("GET"), QStringLiteral("/plain"),
                  {200, QStringLiteral("{\"name\":\"Crème\"}").toUtf8()});
    platform::HttpClient client;
    EXPECT_EQ(runSync(client.get(QUrl(server.baseUrl() + QStringLiteral("/latin")), {})).body(),
              QStringLiteral("{\"name\":\"Crème\"}"));
    EXPECT_EQ(runSync(client.get(QUrl(server.baseUrl() + QStringLiteral("/plain")), {})).body(),
              QStringLiteral("{\"name\":\"Crème\"}"));
}

TEST(HttpClient, ARefusedConnectionIsATransportErrorInPlainWords) {
    // A port that was free a moment ago: nothing listens there.
    QTcpServer probe;
    // No port is given, so the system picks a free one. The number has to be read before close().
    ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
    const quint16 port = probe.serverPort();
    probe.close();

    platform::HttpClient client;
    try {
        // The coroutine's exception comes out of runSync here, on the test's own stack.
        runSync(client.get(QUrl(QStringLiteral("http://127.0.0.1:%1/api").arg(port)), {}));
        FAIL() << "no error raised";
    } catch (const platform::TransportException& error) {
        EXPECT_EQ(error.kind(), platform::TransportException::Kind::ConnectionRefused);
        EXPECT_TRUE(error.toString().contains(QStringLiteral("Connection refused"))) << error.what();
    }
}

TEST(HttpClient, ARequestStillOutWhenTheClientGoesEndsWithAnError) {
    QTcpServer silent; // accepts and never answers
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost));
    // Held by pointer so that the client can be destroyed while its request is still under way.
    auto http = std::make_unique<platform::HttpClient>();
    bool failed = false;
    // The lambda is kept in a named variable because its captures live in the closure, not in the
    // coroutine. A temporary would be gone by the time the coroutine resumes.
    auto waiting = [&]() -> QCoro::Task<> {
        try {
            co_await http->get(QUrl(QStringLiteral("http://127.0.0.1:%1/").arg(silent.serverPort())), {});
        } catch (const platform::TransportException&) {
            failed = true;
        }
    };
    // The call runs the coroutine up to its first suspension, so the request is started here
    // without being waited for.
    auto task = waiting();
    // The client may go only after the connection has reached the server; otherwise the test would
    // not cover a request already out.
    ASSERT_TRUE(waitUntil([&] { return silent.hasPendingConnections(); }));
    http.reset();
    // Destroying the client has to wake the suspended coroutine. If it did not, the task would
    // never be ready and this wait would give up after 2000 ms.
    EXPECT_TRUE(waitUntil([&] { return task.isReady(); }, 2000));
    EXPECT_TRUE(failed);
}

// A server that sends the head and the first part of a long body, then waits; it notes whether the
// client closed the connection before the body was complete.
struct HalfAnsweringServer {
    QTcpServer server;
    QPointer<QTcpSocket> socket;
    // Set once the partial answer is written. Tests wait for it to know that a request is in the
    // middle of its body.
    bool bodyStarted = false;
    bool closedEarly = false;
    // Counts connections over the server's whole life, so a request that never connects leaves it
    // unchanged.
    int connections = 0;
    HalfAnsweringServer() {
        server.listen(QHostAddress::LocalHost);
        QObject::connect(&server, &QTcpServer::newConnection, [this] {
            ++connections;
            socket = server.nextPendingConnection();
            QObject::connect(socket, &QTcpSocket::readyRead, [this] {
                // Waits for the blank line that ends the request's head, and answers once only,
                // whatever the client sends afterwards.
                if (bodyStarted || !socket->readAll().contains("\r\n\r\n"))
                    return;
                // Promises 1000000 bytes of body and sends 11. The response can therefore never
                // complete, and the client has to be still reading when it is cancelled.
                socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\n"
                              "Content-Length: 1000000\r\n\r\n{\"items\": [");
                socket->flush();
                bodyStarted = true;
            });
            // No check of the amount sent is needed: the body is never finished, so any disconnect
            // comes early.
            QObject::connect(socket, &QTcpSocket::disconnected, [this] { closedEarly = true; });
        });
    }
    QUrl url() const { return QUrl(QStringLiteral("http://127.0.0.1:%1/api").arg(server.serverPort())); }
};

TEST(HttpClient, ACancelledRequestClosesItsConnectionAndEndsAsCancelled) {
    HalfAnsweringServer server;
    platform::HttpClient client;
    platform::Cancellation cancel;
    // Stays empty until the coroutine ends, which tells a request still waiting from one that
    // ended in some way.
    std::optional<QString> outcome;
    auto waiting = [&]() -> QCoro::Task<> {
        try {
            co_await client.get(server.url(), {}, cancel);
            outcome = QStringLiteral("answer");
        } catch (const platform::CancelledException&) {
            // Only a CancelledException counts as cancelled. Another platform::Error leaves its
            // own text in outcome, so a failed comparison shows what happened instead.
            outcome = QStringLiteral("cancelled");
        } catch (const platform::Error& error) {
            outcome = error.toString();
        }
    };
    auto task = waiting();
    // Cancelling only after the body has begun makes this the case of a response being read, not
    // of a connection being made.
    ASSERT_TRUE(waitUntil([&] { return server.bodyStarted; }));
    EXPECT_FALSE(outcome.has_value());
    cancel.cancel();
    ASSERT_TRUE(waitUntil([&] { return task.isReady(); }, 2000));
    EXPECT_EQ(outcome, QStringLiteral("cancelled"));
    // The server sees the connection end with its answer unfinished.
    EXPECT_TRUE(waitUntil([&] { return server.closedEarly; }, 2000));

    // Cancelled before it is sent: no connection at all.
    platform::Cancellation early;
    early.cancel();
    EXPECT_THROW(runSync(client.get(server.url(), {}, early)), platform::CancelledException);
    // Lets the server handle a connection that might be pending, so that one opened by mistake
    // would be counted before the check.
    QCoreApplication::processEvents();
    // The one connection is that of the first request.
    EXPECT_EQ(server.connections, 1);
}

// A server that answers every request with the head given, then, when asked, a body without end.
struct ScriptedRawServer {
    QTcpServer server;
    // Written exactly as given, so it may also hold body bytes. When empty, nothing is sent and
    // the client is left waiting.
    QByteArray head;
    bool endless = false;
    QList<QPointer<QTcpSocket>> sockets;
    explicit ScriptedRawServer(QByteArray head, bool endless = false)
        : head(std::move(head)), endless(endless) {
        server.listen(QHostAddress::LocalHost);
        QObject::connect(&server, &QTcpServer::newConnection, [this] {
            QTcpSocket* socket = server.nextPendingConnection();
            sockets.append(socket);
            // The socket is also the context object, so the handler goes away with it and cannot
            // be called on a deleted socket.
            QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                if (!socket->readAll().contains("\r\n\r\n"))
                    return;
                // The constructor's parameters have the same names as the members, so this-> is
                // needed to reach the members, which outlive the constructor.
                socket->write(this->head);
                if (this->endless)
                    feed(socket);
            });
        });
    }
    // Another megabyte each time the last one has gone out, while the client still reads.
    void feed(QTcpSocket* socket) {
        // One block of 1048576 spaces for all sockets. Being static, it can be used in the lambda
        // below without being captured.
        static const QByteArray chunk(1 << 20, ' ');
        socket->write(chunk);
        QObject::connect(socket, &QTcpSocket::bytesWritten, socket, [socket] {
            // bytesWritten also fires for part of a block. Waiting for an empty buffer keeps at
            // most one block queued; otherwise each partial write would add another megabyte.
            if (socket->bytesToWrite() == 0 && socket->state() == QAbstractSocket::ConnectedState)
                socket->write(chunk);
        });
    }
    QUrl url() const { return QUrl(QStringLiteral("http://127.0.0.1:%1/api").arg(server.serverPort())); }
};

// What a request ended with: "answer <status>", or the failure's type and text.
QString outcomeOf(platform::HttpClient& client, const QUrl& url) {
    try {
        const auto response = runSync(client.get(url, {}));
        // Counts the raw bytes, not decoded characters: a 500 with the body boom gives "answer
        // 500, 4 bytes".
        return QStringLiteral("answer %1, %2 bytes").arg(response.statusCode).arg(response.bytes.size());
    } catch (const platform::TransportException& error) {
        return QStringLiteral("transport: ") + error.toString();
    } catch (const platform::AnswerTooLargeException& error) {
        return QStringLiteral("too large: ") + error.toString();
    } catch (const platform::Error& error) {
        return QStringLiteral("other: ") + error.toString();
    }
}

TEST(HttpClient, WaitsAndSizesAreBounded) {
    platform::HttpLimits limits;
    limits.connectTimeout = std::chrono::milliseconds(2000);
    // Short, so that the cases where the server falls silent end quickly with a read timeout.
    limits.inactivityTimeout = std::chrono::milliseconds(300);
    // 4194304 bytes, the "4 MB" that the expected messages name.
    limits.maxBodyBytes = 4 << 20;
    platform::HttpClient client(limits);

    // The cap acts in two ways. A success over it fails, whether the length is announced
    // (5000000000) or the body just keeps coming, while an error status still gives an answer with
    // its text cut at 65536 bytes. In the gzip case the 8 announced bytes do all arrive, so the
    // failure comes from unpacking them and not from a short body.
    const struct {
        const char* what;
        QByteArray head;
        bool endless;
        const char* expected; // the start of the outcome
    } cases[] = {
        {"accepts and never answers", "", false, "transport: Read timed out"},
        {"sends the head, then nothing", "HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\n{", false,
         "transport: Read timed out"},
        {"announces more than the cap", "HTTP/1.1 200 OK\r\nContent-Length: 5000000000\r\n\r\n", false,
         "too large: The server's answer is larger than 4 MB"},
        {"sends without end", "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\n\r\n", true,
         "too large: The server's answer is larger than 4 MB"},
        {"breaks the gzip body of a success",
         "HTTP/1.1 200 OK\r\nContent-Encoding: gzip\r\nContent-Length: 8\r\n\r\n"
         "notgzip!",
         false, "transport:"},
        {"a server error with its text", "HTTP/1.1 500 Oops\r\nContent-Length: 4\r\n\r\nboom", false,
         "answer 500, 4 bytes"},
        // An error's text is read only as far as a person reads it.
        {"a server error without end", "HTTP/1.1 500 Oops\r\nContent-Type: text/plain\r\n\r\n", true,
         "answer 500, 65536 bytes"},
        {"a server error announcing more than the cap",
         "HTTP/1.1 503 Busy\r\nContent-Length: 5000000000\r\n\r\n", true, "answer 503, 65536 bytes"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case has a server and port of its own, but the client is shared, so it must still
        // work after the failures before it.
        ScriptedRawServer server(c.head, c.endless);
        const QString outcome = outcomeOf(client, server.url());
        EXPECT_TRUE(outcome.startsWith(QString::fromUtf8(c.expected))) << outcome.toStdString();
    }
}

TEST(HttpClient, AConnectionNeverMadeTimesOut) {
    platform::HttpLimits limits;
    // Only the connect timeout is shortened; the other limits keep their defaults.
    limits.connectTimeout = std::chrono::milliseconds(300);
    platform::HttpClient client(limits);
    // 192.0.2.0/24 is reserved for documentation and routes nowhere (on a machine without a route
    // the failure is immediate instead, which is a transport error as well).
    const QString outcome = outcomeOf(client, QUrl(QStringLiteral("http://192.0.2.1:9/api")));
    EXPECT_TRUE(outcome.startsWith(QStringLiteral("transport:"))) << outcome.toStdString();
}

// A server on a thread of its own that answers one request with a body as fast as the connection
// takes it, so that a client whose thread is busy finds much of it waiting at once.
struct BulkServer {
    // Head and body in one piece, complete before the thread that sends it starts.
    QByteArray answer;
    int listening = -1;
    quint16 port = 0;
    std::thread thread;
    explicit BulkServer(const QByteArray& body)
        : answer("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: " +
                 QByteArray::number(body.size()) + "\r\n\r\n" + body) {
        listening = ::socket(AF_INET, SOCK_STREAM, 0);
        // The port stays zero, which asks the system for a free one; getsockname below reads back
        // which it was.
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(listening, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::listen(listening, 1);
        socklen_t length = sizeof address;
        ::getsockname(listening, reinterpret_cast<sockaddr*>(&address), &length);
        port = ntohs(address.sin_port);
        // Started last, because the thread reads listening and answer. A client may connect before
        // accept is reached: the listening socket queues it.
        thread = std::thread([this] {
            const int connection = ::accept(listening, nullptr, nullptr);
            // Reached when the destructor shuts the socket down before a client has come.
            if (connection < 0)
                return;
            QByteArray request;
            char buffer[4096];
            // The request may arrive in several pieces, so they are gathered until the blank line
            // that ends its head.
            while (!request.contains("\r\n\r\n")) {
                const ssize_t got = ::recv(connection, buffer, sizeof buffer, 0);
                if (got <= 0)
                    break;
                request.append(buffer, got);
            }
            // send may take only part of what is offered, so each round goes on from the bytes
            // already taken. MSG_NOSIGNAL turns a connection closed by the client into an error
            // return, where SIGPIPE would end the whole test program.
            for (qsizetype sent = 0; sent < answer.size();) {
                const ssize_t put =
                    ::send(connection, answer.constData() + sent, size_t(answer.size() - sent), MSG_NOSIGNAL);
                if (put <= 0)
                    break;
                sent += put;
            }
            ::close(connection);
        });
    }
    ~BulkServer() {
        ::shutdown(listening, SHUT_RDWR);
        // The shutdown above wakes a thread still blocked in accept, which this join would
        // otherwise wait for without end. The descriptor is closed only after the thread has
        // stopped using it.
        thread.join();
        ::close(listening);
    }
    QUrl url() const { return QUrl(QStringLiteral("http://127.0.0.1:%1/api").arg(port)); }
};

TEST(HttpClient, ALargeAnswerComesOnWhileTheCallerIsBusyAndArrivesWhole) {
    // Bytes that differ from their neighbours, so a piece put in the wrong place shows.
    QByteArray body(24 << 20, Qt::Uninitialized);
    // Neighbours are 31 apart modulo 251, and i / 4096 shifts the pattern by one in each 4096-byte
    // block. Bytes 0, 1 and 9 are 0, 31 and 28.
    for (qsizetype i = 0; i < body.size(); ++i)
        body[i] = char((i * 31 + i / 4096) % 251);
    BulkServer server(body);
    platform::HttpClient client;
    std::vector<qint64> seen;
    bool onCallersThread = true;
    const auto response = runSync(client.get(server.url(), {}, {}, [&](qint64 received, qint64 total) {
        EXPECT_EQ(total, body.size());
        // Once false it stays false, so a single call on another thread is enough to fail the
        // test.
        onCallersThread = onCallersThread && QThread::currentThread() == qApp->thread();
        // Busy at the first news, as the window is while it paints.
        if (seen.empty())
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
        seen.push_back(received);
    }));
    // Compared inside EXPECT_TRUE so that a failure does not print two bodies of 24 MB.
    EXPECT_TRUE(response.bytes == body) << "the body arrives whole and in order";
    EXPECT_TRUE(onCallersThread) << "progress is told on the caller's thread";
    // The last check reads seen[1], so at least two reports are required to go on.
    ASSERT_GE(seen.size(), 2U);
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
    EXPECT_EQ(seen.back(), body.size());
    // Far more than Qt's read buffer came in while the caller slept: the connection is read on a
    // thread of its own.
    EXPECT_GT(seen[1] - seen[0], qint64(8) << 20);
}

TEST(DecodeBody, FallsBackToUtf8) {
    const QByteArray utf8 = QStringLiteral("é").toUtf8();
    EXPECT_EQ(platform::decodeBody(utf8, QString()), QStringLiteral("é"));
    EXPECT_EQ(platform::decodeBody(utf8, QStringLiteral("text/plain; charset=no-such-charset")),
              QStringLiteral("é"));
    // The byte 0xE9 is é in Latin-1 and incomplete as UTF-8. The parameter name in another case,
    // the quotes and the alias latin1 must all be understood.
    EXPECT_EQ(platform::decodeBody(QByteArray("\xe9"), QStringLiteral("text/plain; Charset=\"latin1\"")),
              QStringLiteral("é"));
}

} // namespace
