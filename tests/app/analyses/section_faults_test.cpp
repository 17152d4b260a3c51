/*
 * Puts a whole analysis section in front of data servers that fail in a chosen way, then checks
 * both the state it settles in and what it displays. The tests up to the broken transfer build a
 * FaultySection, which loads March 2025 by itself, wait for the failure and press a button to load
 * again. The table at the end writes raw bytes to the socket instead, and sets the client's limits
 * before the section is opened. Servers built on QTcpServer answer on the test's own thread, so
 * they make progress only while its event loop runs.
 */
#include "app/interface/features/analyses/analysis_section.h"
#include "app/interface/startup.h"
#include "app/interface/widgets/connection_error_widget.h"
#include "platform/core/file_cache.h"
#include "tests/support/analysis_section_fixture.h"
#include "tests/support/app_services.h"
#include "tests/support/fixture_server.h"
#include "tests/support/live_dashboard.h"
#include "tests/support/run_sync.h"
#include "tests/support/wait.h"

#include <QLabel>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using namespace tessaro;

// The faults cut this text at fixed lengths, so a change at its start moves the cuts: left(60)
// ends inside "quantity" and left(20) right after "month", both invalid as JSON.
const QByteArray kMonth = R"({"year":2025,"month":3,"totals":[{"item_name":"Milk","quantity":1500,"unit":"g",
  "visit_count":12}],"weeks":[]})";

// The overview section against a data server at an address, the reference data left unanswered.
struct FaultySection {
    // Declared before the section, so it is destroyed after it: the section never outlives the
    // services it works with.
    AppServices services;
    std::unique_ptr<AnalysisSection> section;

    // The order matters: address and key are in place before the services start, and the section
    // comes last. No test asks for the first load, since building and showing the section is
    // enough to start it.
    explicit FaultySection(const QString& apiUrl) {
        platform::EnvSettings::set({{QStringLiteral("TESSARO_API_URL"), apiUrl}});
        runSync(services.credentials->write(QStringLiteral("api_key"), QStringLiteral("k-1")));
        runSync(_initializeServices());
        section = std::make_unique<AnalysisSection>(DashboardSection::Consumption, 2025, 3, true);
        section->show();
    }
    template <typename State>
    bool waitFor(int ms = 5000) {
        // Looks at the state of the moment, not at a history. A state still standing from before a
        // click would satisfy it at once, so after a click wait for a different state than the one
        // before.
        return waitUntil([&] { return std::holds_alternative<State>(section->state()); }, ms);
    }
    bool showsNotice(ConnectionErrorType type) const {
        // findChild searches the whole widget tree by type and object name and gives null when
        // there is no match, so a missing notice counts as false, just like one of another type.
        const auto* notice = section->findChild<ConnectionErrorWidget*>(QStringLiteral("connectionError"));
        return notice && notice->errorType() == type;
    }
    QString cardText() const {
        const auto* text = section->findChild<QLabel*>(QStringLiteral("loadingErrorText"));
        return text ? text->text() : QString();
    }
    void retry() const {
        // The button is looked up at each click and is null while none exists, so callers first
        // assert that Failed was reached.
        QTest::mouseClick(section->findChild<QWidget*>(QStringLiteral("retryButton")), Qt::LeftButton);
    }
};

// Listening without a port number lets the system pick a free one. The probe closes on return, so
// nothing listens there and a connection is refused until a server takes the port.
quint16 freePort() {
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost);
    return probe.serverPort();
}

// Answers served by the fixture server: the fault first, then the month; Retry brings it back.
TEST(SectionFaults, AnswersThatFailShowTheirDisplayAndRetryBringsTheMonthBack) {
    // The rows fail at different depths: the status, the JSON syntax, then the type of one field.
    // In the last row 3.0 is a whole number by value, yet it is refused because it is written with
    // a fraction, and the message names the path down to the array index.
    const struct {
        const char* name;
        FixtureServer::Answer fault;
        const char* cardStartsWith; // empty: no card
    } rows[] = {
        {"500 with an HTML body",
         {500, "<html><body>Internal Server Error</body></html>", "text/html"},
         "ApiException: 500 - <html>"},
        {"truncated JSON", {200, kMonth.left(60)}, "$: invalid JSON"},
        {"a field of the wrong type",
         {200, R"({"year":2025,"month":3,"totals":[{"item_name":"Milk","visit_count":3.0}],"weeks":[]})"},
         "totals[0].visit_count: expected an integer, got 3.0"},
    };
    for (const auto& row : rows) {
        // A new server for each row starts its sequence at the fault again. It is declared before
        // the section so that it is destroyed after it.
        FixtureServer server;
        server.scriptSequence(QStringLiteral("GET"), QStringLiteral("/api/results/monthly-breakdown"),
                              {row.fault, {200, kMonth}});
        FaultySection s(server.baseUrl() + QStringLiteral("/api"));
        ASSERT_TRUE(s.waitFor<monthState::Failed>()) << row.name;
        EXPECT_TRUE(s.cardText().startsWith(QLatin1String(row.cardStartsWith)))
            << row.name << ": " << s.cardText().toStdString();
        s.retry();
        EXPECT_TRUE(s.waitFor<monthState::Content>()) << row.name;
    }
}

TEST(SectionFaults, NotFoundIsNoDataAndASlowAnswerShowsLoadingUntilItComes) {
    FixtureServer server;
    server.scriptSequence(QStringLiteral("GET"), QStringLiteral("/api/results/monthly-breakdown"),
                          {{404, R"({"error":"no data"})"}, {200, kMonth, "application/json", 300}});
    FaultySection s(server.baseUrl() + QStringLiteral("/api"));
    ASSERT_TRUE(s.waitFor<monthState::NoData>());
    QTest::mouseClick(s.section->findChild<QWidget*>(QStringLiteral("refreshButton")), Qt::LeftButton);
    // Asked for, and answered only after 300 ms: Loading meanwhile.
    ASSERT_TRUE(waitUntil([&] {
        return server.requestsTo(QStringLiteral("GET"), QStringLiteral("/api/results/monthly-breakdown"))
                   .size() == 2;
    }));
    // Two requests at the server are the one answered with 404 and the one from the refresh click.
    // Waiting for the second rules out that the state is read before the refresh has gone out; the
    // check then has to fall within the 300 ms delay.
    EXPECT_TRUE(std::holds_alternative<monthState::Loading>(s.section->state()));
    EXPECT_TRUE(s.waitFor<monthState::Content>());
}

TEST(SectionFaults, ARefusedConnectionShowsTheNoticeAndRetryLoadsOnceTheServerIsThere) {
    const quint16 port = freePort();
    std::optional<FixtureServer> server; // outlives the client, whose open connection it would wait for
    FaultySection s(QStringLiteral("http://127.0.0.1:%1/api").arg(port));
    ASSERT_TRUE(s.waitFor<monthState::Failed>());
    EXPECT_TRUE(s.showsNotice(ConnectionErrorType::serverUnavailable));
    // The section still uses the address it was built with, so the server must come up on exactly
    // that port. Its answer is scripted before the click, so the retried request finds it ready.
    server.emplace(port);
    ASSERT_EQ(server->port(), port);
    server->script(QStringLiteral("GET"), QStringLiteral("/api/results/monthly-breakdown"), {200, kMonth});
    s.retry();
    EXPECT_TRUE(s.waitFor<monthState::Content>());
}

TEST(SectionFaults, ANameThatDoesNotResolveShowsNoNetwork) {
    // The top-level domain .invalid is reserved and never resolves, so the failure comes from the
    // name lookup and not from a server. A lookup may take longer than a refused connection, hence
    // 10000 ms instead of the default 5000.
    FaultySection s(QStringLiteral("http://tessaro-data.invalid/api"));
    ASSERT_TRUE(s.waitFor<monthState::Failed>(10000));
    EXPECT_TRUE(s.showsNotice(ConnectionErrorType::noNetwork));
}

// The first connection ends in the middle of the body; the next one is answered whole.
TEST(SectionFaults, AConnectionResetMidBodyShowsTheNoticeAndRetryLoads) {
    QTcpServer server;
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
    int monthRequests = 0;
    QObject::connect(&server, &QTcpServer::newConnection, [&] {
        // The QPointer turns null when the socket is destroyed, which the handler below checks
        // before it reads.
        QPointer<QTcpSocket> socket = server.nextPendingConnection();
        QObject::connect(socket, &QTcpSocket::readyRead, [socket, &monthRequests] {
            if (!socket)
                return;
            const QByteArray request = socket->readAll();
            if (!request.contains("\r\n\r\n"))
                return;
            const bool month = request.contains("monthly-breakdown");
            const QByteArray body = month ? kMonth : QByteArray("[]");
            // Content-Length gives the full size even for the answer that is cut. That is how the
            // client can tell 20 bytes from a complete body.
            const QByteArray head = "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: " +
                                    QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n";
            // The && counts month requests only. A reference request gets its empty list and
            // cannot use up the one broken answer, in whatever order the requests arrive.
            if (month && ++monthRequests == 1) {
                socket->write(head + kMonth.left(20));
                // abort() discards what is still buffered, so without the flush the client might
                // see no status line at all and the test would cover a different fault.
                socket->flush();
                socket->abort();
            } else {
                socket->write(head + body);
                // Unlike abort(), this closes only after the pending bytes are written, so the
                // body arrives whole.
                socket->disconnectFromHost();
            }
        });
    });
    FaultySection s(QStringLiteral("http://127.0.0.1:%1/api").arg(server.serverPort()));
    ASSERT_TRUE(s.waitFor<monthState::Failed>());
    EXPECT_TRUE(s.showsNotice(ConnectionErrorType::serverUnavailable));
    s.retry();
    EXPECT_TRUE(s.waitFor<monthState::Content>());
}

} // namespace

namespace {

// Has the shape of the machine-type analysis, with "items" and their "machine_types" where kMonth
// has "totals"; the two cannot stand in for each other.
const QByteArray kMachineMonth = R"({"year":2025,"month":3,"items":[{"item_name":"Milk","quantity":1500,
  "unit":"g","visit_count":3,"machine_types":[{"machine_type":"Espresso","quantity":1500,"unit":"g",
  "visit_count":3,"weeks":[]}]}]})";

// A data server scripted at the level of its bytes: the month request gets what the test says,
// every other request an empty list.
struct RawDataServer {
    enum class Mode { Silent, Endless, Announced5GB, BrokenGzip, Status };
    QTcpServer server;
    Mode mode = Mode::Silent;
    QByteArray statusLine;
    // The handler reads mode and statusLine when a request arrives, so a test may set them after
    // construction as long as the section is not open yet.
    RawDataServer() {
        server.listen(QHostAddress::LocalHost);
        QObject::connect(&server, &QTcpServer::newConnection, [this] {
            QTcpSocket* socket = server.nextPendingConnection();
            QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                const QByteArray request = socket->readAll();
                if (!request.contains("\r\n\r\n"))
                    return;
                if (!request.contains("monthly-breakdown"))
                    return (void)socket->write("HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\n[]");
                switch (mode) {
                case Mode::Silent:
                    // The connection stays open without a byte, so only the client's inactivity
                    // limit can end the wait.
                    return;
                case Mode::Announced5GB:
                    // One byte of body follows, so the refusal has to come from the announced
                    // length alone. The number also exceeds 32 bits (4294967295).
                    socket->write("HTTP/1.1 200 OK\r\nContent-Length: 5000000000\r\n\r\n{");
                    return;
                case Mode::BrokenGzip:
                    // The length is right, 8 bytes for "notgzip!", so the transfer itself
                    // completes and only the decompression fails.
                    socket->write(
                        "HTTP/1.1 200 OK\r\nContent-Encoding: gzip\r\nContent-Length: 8\r\n\r\nnotgzip!");
                    return;
                case Mode::Status:
                    socket->write(statusLine +
                                  "\r\nContent-Type: text/plain\r\nContent-Length: 4\r\n\r\nnope");
                    return;
                case Mode::Endless:
                    // Without a Content-Length the body lasts until the connection closes, so the
                    // client has to count the bytes as they come.
                    socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\n\r\n");
                    QObject::connect(socket, &QTcpSocket::bytesWritten, socket, [socket] {
                        // The next block is written only once the last has left the buffer. The
                        // server shares the test's process, so an unbounded queue here would add
                        // to the memory measured. A block is 1 << 18 = 262144 bytes, so 16 of them
                        // reach the 4 MB cap.
                        if (socket->bytesToWrite() == 0 && socket->state() == QAbstractSocket::ConnectedState)
                            socket->write(QByteArray(1 << 18, ' '));
                    });
                    socket->write(QByteArray(1 << 18, ' '));
                    return;
                }
            });
        });
    }
    QString apiUrl() const { return QStringLiteral("http://127.0.0.1:%1/api").arg(server.serverPort()); }
};

// Every way a data server can fail a month has its outcome, with and without the month kept on
// this computer: a server that never answers, a gateway in front of a down server or a transfer
// that breaks after its status line count as unreachable (the kept month, else the notice); an
// answer beyond the size cap is refused with its reason, its memory bounded; a refused key asks
// for a new activation.
TEST(SectionFaults, EveryWayAServerFailsHasItsOutcome) {
    using Mode = RawDataServer::Mode;
    enum class Outcome { KeptMonthElseNotice, TooLarge, ActivationRefused };
    const struct {
        const char* name;
        Mode mode;
        const char* statusLine;
        Outcome outcome;
    } rows[] = {
        {"accepts and never answers", Mode::Silent, "", Outcome::KeptMonthElseNotice},
        {"502", Mode::Status, "HTTP/1.1 502 Bad Gateway", Outcome::KeptMonthElseNotice},
        {"503", Mode::Status, "HTTP/1.1 503 Service Unavailable", Outcome::KeptMonthElseNotice},
        {"504", Mode::Status, "HTTP/1.1 504 Gateway Timeout", Outcome::KeptMonthElseNotice},
        {"a broken body after 200", Mode::BrokenGzip, "", Outcome::KeptMonthElseNotice},
        {"an endless body", Mode::Endless, "", Outcome::TooLarge},
        {"5 GB announced", Mode::Announced5GB, "", Outcome::TooLarge},
        {"401", Mode::Status, "HTTP/1.1 401 Unauthorized", Outcome::ActivationRefused},
        {"403", Mode::Status, "HTTP/1.1 403 Forbidden", Outcome::ActivationRefused},
    };
    for (const auto& row : rows) {
        // A kept month changes the result only for KeptMonthElseNotice. The other outcomes must
        // look the same in both runs, so a kept copy never hides an oversized answer or a refused
        // key.
        for (const bool kept : {false, true}) {
            SCOPED_TRACE(std::string(row.name) + (kept ? ", month kept" : ""));
            RawDataServer server;
            server.mode = row.mode;
            server.statusLine = row.statusLine;
            Section s(server.apiUrl());
            auto& http = platform::ServiceRegistry::instance().get<platform::HttpClient>();
            platform::HttpLimits limits;
            limits.inactivityTimeout = std::chrono::milliseconds(300);
            limits.maxBodyBytes = 4 << 20;
            // Set before the section is opened, so the month request already runs under these
            // limits. 300 ms makes the silent server fail quickly, and 4 << 20 is the 4 MB named
            // in the error text.
            http.setLimits(limits);
            // Stored before opening, under the key made of path, year and month; a copy under
            // another key would not be found.
            if (kept)
                platform::ServiceRegistry::instance().get<platform::FileCache>().putNow(
                    ApiService::_cacheKey(QStringLiteral("/results/monthly-breakdown-by-machine-type"), 2025,
                                          3),
                    kMachineMonth);
            // Taken after the set-up and the kept month, so the difference covers the load and not
            // the preparation.
            const long before = residentKb();
            s.open(DashboardSection::ByMachineType);
            switch (row.outcome) {
            case Outcome::KeptMonthElseNotice:
                if (kept) {
                    ASSERT_TRUE(s.waitFor<monthState::Content>());
                    // Content alone could also come from a fresh answer; the offline time marks it
                    // as the kept copy.
                    EXPECT_TRUE(s.section->offlineSince().has_value());
                } else {
                    ASSERT_TRUE(s.waitFor<monthState::Failed>());
                    EXPECT_NE(s.find("connectionError"), nullptr);
                }
                break;
            case Outcome::TooLarge: {
                ASSERT_TRUE(s.waitFor<monthState::Failed>());
                const auto& failed = std::get<monthState::Failed>(s.section->state());
                EXPECT_TRUE(failed.error.text.contains(QStringLiteral("larger than 4 MB")))
                    << failed.error.text.toStdString();
                // 64 * 1024 KB is 64 MB, sixteen times the cap: room for ordinary growth, yet far
                // below what an unbounded body would take.
                EXPECT_LT(residentKb() - before, 64 * 1024) << "the answer's memory is bounded by the cap";
                break;
            }
            case Outcome::ActivationRefused:
                ASSERT_TRUE(s.waitFor<monthState::Failed>());
                EXPECT_NE(s.find("activationRefused"), nullptr);
                EXPECT_NE(s.find("activateAgainButton"), nullptr);
                // Asking again with the same key would be refused again, so a new activation is
                // offered in place of Retry.
                EXPECT_EQ(s.find("retryButton"), nullptr);
                break;
            }
        }
    }
}

} // namespace
