/*
 * Loads the consumption overview section from servers that fail in different ways and checks the
 * state it reaches and what it shows: an error card for an unusable answer, no data for a 404, and
 * a connection notice when the server cannot be reached or breaks off. FaultySection sets the
 * address, runs start-up and shows the section, which then asks for March 2025 by itself. The
 * tests wait on the section's state, and those that press Retry or refresh serve the whole month
 * next, to show that the section recovers.
 */
#include "app/interface/features/consumption/analysis_contents.h"
#include "app/interface/startup.h"
#include "app/interface/widgets/connection_error_widget.h"
#include "tests/support/app_services.h"
#include "tests/support/fixture_server.h"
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

// Also cut short on purpose below: its first 60 bytes end inside the name "quantity", its first 20
// right after the name "month".
const QByteArray kMonth = R"({"year":2025,"month":3,"totals":[{"item_name":"Milk","quantity":1500,"unit":"g",
  "visit_count":12}],"weeks":[]})";

// The overview section against a data server at an address, the reference data left unanswered.
struct FaultySection {
    AppServices services;
    std::unique_ptr<ConsumptionOverviewContent> section;

    // The address and the key must be set before start-up runs, and start-up must be over before
    // the section is built.
    explicit FaultySection(const QString& apiUrl) {
        platform::EnvSettings::set({{QStringLiteral("TESSARO_API_URL"), apiUrl}});
        runSync(services.credentials->write(QStringLiteral("api_key"), QStringLiteral("k-1")));
        runSync(_initializeServices());
        section = std::make_unique<ConsumptionOverviewContent>(2025, 3, true, [] {});
        section->show();
    }
    // Gives false if the state has not come within ms milliseconds, so a test that goes on to use
    // that state asserts on it.
    template <typename State>
    bool waitFor(int ms = 5000) {
        return waitUntil([&] { return std::holds_alternative<State>(section->state()); }, ms);
    }
    // A missing notice counts as false, just like one of another type.
    bool showsNotice(ConnectionErrorType type) const {
        const auto* notice = section->findChild<ConnectionErrorWidget*>(QStringLiteral("connectionError"));
        return notice && notice->errorType() == type;
    }
    // Empty when there is no card, so that a check on the start of the text fails instead of
    // reading a null label.
    QString cardText() const {
        const auto* text = section->findChild<QLabel*>(QStringLiteral("loadingErrorText"));
        return text ? text->text() : QString();
    }
    // Needs the button to be on screen, so wait for Failed first.
    void retry() const {
        QTest::mouseClick(section->findChild<QWidget*>(QStringLiteral("retryButton")), Qt::LeftButton);
    }
};

// Listening without a port number lets the system pick a free one. The probe closes on return, so
// nothing listens there and a connection is refused.
quint16 freePort() {
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost);
    return probe.serverPort();
}

// Answers served by the fixture server: the fault first, then the month; Retry brings it back.
TEST(SectionFaults, AnswersThatFailShowTheirDisplayAndRetryBringsTheMonthBack) {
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
        FixtureServer server;
        // The first request for the month gets the fault, the second one, made by Retry, the whole
        // month.
        server.scriptSequence(QStringLiteral("GET"), QStringLiteral("/api/results/monthly-breakdown"),
                              {row.fault, {200, kMonth}});
        FaultySection s(server.baseUrl() + QStringLiteral("/api"));
        ASSERT_TRUE(s.waitFor<section::Failed>()) << row.name;
        EXPECT_TRUE(s.cardText().startsWith(QLatin1String(row.cardStartsWith)))
            << row.name << ": " << s.cardText().toStdString();
        s.retry();
        EXPECT_TRUE(s.waitFor<section::Content>()) << row.name;
    }
}

TEST(SectionFaults, NotFoundIsNoDataAndASlowAnswerShowsLoadingUntilItComes) {
    FixtureServer server;
    server.scriptSequence(QStringLiteral("GET"), QStringLiteral("/api/results/monthly-breakdown"),
                          {{404, R"({"error":"no data"})"}, {200, kMonth, "application/json", 300}});
    FaultySection s(server.baseUrl() + QStringLiteral("/api"));
    ASSERT_TRUE(s.waitFor<section::NoData>());
    QTest::mouseClick(s.section->findChild<QWidget*>(QStringLiteral("refreshButton")), Qt::LeftButton);
    // The condition never holds, so this only lets events run for 150 ms, half of the 300 ms for
    // which the second answer is held back.
    waitUntil([] { return false; }, 150);
    EXPECT_TRUE(std::holds_alternative<section::Loading>(s.section->state()));
    EXPECT_TRUE(s.waitFor<section::Content>());
}

TEST(SectionFaults, ARefusedConnectionShowsTheNoticeAndRetryLoadsOnceTheServerIsThere) {
    const quint16 port = freePort();
    std::optional<FixtureServer> server; // outlives the client, whose open connection it would wait for
    FaultySection s(QStringLiteral("http://127.0.0.1:%1/api").arg(port));
    ASSERT_TRUE(s.waitFor<section::Failed>());
    EXPECT_TRUE(s.showsNotice(ConnectionErrorType::serverUnavailable));
    server.emplace(port);
    // On any other port Retry would still be refused, and the failure would point at the section.
    ASSERT_EQ(server->port(), port);
    server->script(QStringLiteral("GET"), QStringLiteral("/api/results/monthly-breakdown"), {200, kMonth});
    s.retry();
    EXPECT_TRUE(s.waitFor<section::Content>());
}

TEST(SectionFaults, ANameThatDoesNotResolveShowsNoNetwork) {
    // The top-level name "invalid" is reserved and never resolves. The lookup may take its time to
    // fail, hence the longer wait.
    FaultySection s(QStringLiteral("http://tessaro-data.invalid/api"));
    ASSERT_TRUE(s.waitFor<section::Failed>(10000));
    EXPECT_TRUE(s.showsNotice(ConnectionErrorType::noNetwork));
}

// The first connection ends in the middle of the body; the next one is answered whole.
TEST(SectionFaults, AConnectionResetMidBodyShowsTheNoticeAndRetryLoads) {
    QTcpServer server;
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
    int monthRequests = 0;
    QObject::connect(&server, &QTcpServer::newConnection, [&] {
        QPointer<QTcpSocket> socket = server.nextPendingConnection();
        QObject::connect(socket, &QTcpSocket::readyRead, [socket, &monthRequests] {
            if (!socket)
                return;
            const QByteArray request = socket->readAll();
            if (!request.contains("\r\n\r\n"))
                return;
            // Any other request, such as one for the reference lists, gets an empty list and is
            // not counted.
            const bool month = request.contains("monthly-breakdown");
            const QByteArray body = month ? kMonth : QByteArray("[]");
            // The length is that of the whole body even when only 20 bytes follow, which is how
            // the client can tell that the answer broke off.
            const QByteArray head = "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: " +
                                    QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n";
            // The counter moves only for month requests, so a list asked for first cannot use up
            // the one cut answer.
            if (month && ++monthRequests == 1) {
                socket->write(head + kMonth.left(20));
                // abort() throws away what is still buffered, so the start of the answer has to be
                // pushed out before it.
                socket->flush();
                socket->abort();
            } else {
                socket->write(head + body);
                // Unlike abort(), this closes only after the pending bytes are written.
                socket->disconnectFromHost();
            }
        });
    });
    FaultySection s(QStringLiteral("http://127.0.0.1:%1/api").arg(server.serverPort()));
    ASSERT_TRUE(s.waitFor<section::Failed>());
    // The same notice as for a refused connection, even though a 200 status had already been sent.
    EXPECT_TRUE(s.showsNotice(ConnectionErrorType::serverUnavailable));
    s.retry();
    EXPECT_TRUE(s.waitFor<section::Content>());
}

} // namespace
