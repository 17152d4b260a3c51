/*
 * Runs the whole pairing flow against a scripted server: start a session, poll its status, claim
 * the credentials. An Attempt holds the server, the HTTP client, a clock and the service; a test
 * scripts the answers, then either runs performFullPairing to its end or keeps the task while it
 * moves the clock or cancels. What is checked afterwards is the states reported, the requests that
 * arrived and the error that came out. The last test uses a bare socket server instead, which
 * leaves status polls unanswered.
 */
#include "morvel_shared/src/pairing/pairing_exception.h"
#include "morvel_shared/src/pairing/pairing_service.h"
#include "platform/core/http_client.h"
#include "tests/support/fixture_server.h"
#include "tests/support/log_capture.h"
#include "tests/support/run_sync.h"
#include "tests/support/wait.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;
using morvel::PairingState;
using Answer = FixtureServer::Answer;

// The status and claim paths contain s-1, the session_id of kStartBody, so a request meets its
// script only if the service puts the id it received into the path. Change the id in all three
// together.
const QString kStart = QStringLiteral("/api/v1/pairing/sessions/start");
const QString kStatus = QStringLiteral("/api/v1/pairing/sessions/s-1/status");
const QString kClaim = QStringLiteral("/api/v1/pairing/sessions/s-1/claim");
// The expiry is five minutes after the 10:00 UTC at which the test clocks begin; tests that move
// the clock count on that distance.
const QByteArray kStartBody = R"({"session_id":"s-1","pairing_code":"ABC123","claim_token":"tok-secret",)"
                              R"("expires_at":"2031-05-01T10:05:00Z"})";
// The key contains the word "secret", as the claim token does, so one search of the log for that
// word covers both.
const QByteArray kClaimBody =
    R"({"employee_id":"e-7","employee_name":"Camille Laurent","api_key":"key-secret",)"
    R"("app_slug":"tessaro","company_id":"c-1"})";

// The value is pasted in without escaping, so it must be plain text: PENDING gives
// {"status":"PENDING"}.
Answer status(const char* value) {
    return {200, QByteArray(R"({"status":")") + value + "\"}"};
}

// A pairing attempt against a scripted server, with a clock the test sets and polls every 20 ms.
struct Attempt {
    // The order of the members matters: the initializer of service uses server, http and now, so
    // these must be constructed before it.
    FixtureServer server;
    std::unique_ptr<platform::HttpClient> http = std::make_unique<platform::HttpClient>();
    QDateTime now = QDateTime(QDate(2031, 5, 1), QTime(10, 0), Qt::UTC);
    // The clock reads the member at each call, so assigning to now takes effect at the service's
    // next look at the time.
    std::shared_ptr<morvel::PairingService> service = morvel::PairingService::create(
        server.baseUrl(), QStringLiteral("tessaro"), *http, [this] { return now; }, 20ms);
    QList<PairingState> states;

    // Done in the body, while states still exists: cancel() can report idle through
    // onStateChanged, which appends to it.
    ~Attempt() {
        // No more polls; those still out end now, before the server goes.
        service->cancel();
        http.reset();
        // processEvents() does not carry out deleteLater(), so those deletions are sent by hand.
        // One round can post further events, hence several.
        for (int round = 0; round < 3; ++round) {
            QCoreApplication::processEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }
    // Scripts a start and a claim that succeed and leaves the status answers to the test.
    // Scripting the same path again afterwards overrides these, which PairingFailures relies on.
    Attempt() {
        service->onStateChanged = [this](PairingState state) { states.append(state); };
        server.script(QStringLiteral("POST"), kStart, {201, kStartBody});
        server.script(QStringLiteral("POST"), kClaim, {200, kClaimBody});
    }
    void statuses(QList<Answer> answers) { server.scriptSequence(QStringLiteral("GET"), kStatus, answers); }
    // Counted at the server, so the number tells what was really sent and not what the service
    // believes it sent.
    int polls() const { return int(server.requestsTo(QStringLiteral("GET"), kStatus).size()); }
    int claims() const { return int(server.requestsTo(QStringLiteral("POST"), kClaim).size()); }

    // The attempt's error text, or "" when it succeeded.
    QString failure() {
        // Catches the common base, so pairing errors and JSON field errors both come back as text.
        // toString() puts the type before a pairing error, "PairingException: Session expired",
        // where message() gives "Session expired" alone.
        try {
            runSync(service->performFullPairing());
        } catch (const platform::Error& error) {
            return error.toString();
        }
        return {};
    }
};

// Comparing parsed objects ignores key order and spacing. A body that is no JSON object gives an
// empty one, which equals none of the expected objects.
QJsonObject jsonOf(const QByteArray& body) {
    return QJsonDocument::fromJson(body).object();
}

TEST(PairingService, WaitsThroughPendingPollsThenClaims) {
    Attempt attempt;
    attempt.statuses({status("PENDING"), status("PENDING"), status("PENDING"), status("APPROVED")});

    const morvel::PairingClaimResult result = runSync(attempt.service->performFullPairing());

    EXPECT_EQ(result.employeeName, QStringLiteral("Camille Laurent"));
    EXPECT_EQ(result.apiKey, QStringLiteral("key-secret"));
    // Waiting is reported once, although three polls were answered PENDING: a poll that changes
    // nothing reports nothing.
    EXPECT_EQ(attempt.states, (QList<PairingState>{PairingState::starting, PairingState::waitingApproval,
                                                   PairingState::claiming, PairingState::completed}));
    EXPECT_EQ(attempt.service->startResult()->pairingCode, QStringLiteral("ABC123"));
    EXPECT_FALSE(attempt.service->isPolling());

    // The wire: the start, the polls (at least the four answered; a tick may send one more before
    // the fourth answer is in, since polls overlap), the claim last: no poll after the decision.
    const auto requests = attempt.server.requests();
    // One start, four polls and one claim make six. It is an ASSERT because the lines below index
    // into the list.
    ASSERT_GE(requests.size(), 6);
    EXPECT_EQ(attempt.claims(), 1);
    EXPECT_EQ(requests[0].method + QLatin1Char(' ') + requests[0].target, QStringLiteral("POST ") + kStart);
    EXPECT_EQ(requests[0].headers.value(QStringLiteral("content-type")), QStringLiteral("application/json"));
    EXPECT_EQ(jsonOf(requests[0].body),
              QJsonObject({{QStringLiteral("app_slug"), QStringLiteral("tessaro")}}));
    // Leaves out the first and the last request: with six, i runs from 1 to 4. Each one between
    // them must be a poll, which carries neither a body type nor credentials.
    for (qsizetype i = 1; i + 1 < requests.size(); ++i) {
        EXPECT_EQ(requests[i].target, kStatus);
        EXPECT_FALSE(requests[i].headers.contains(QStringLiteral("content-type")));
        EXPECT_FALSE(requests[i].headers.contains(QStringLiteral("authorization")));
    }
    // The whole object is compared, so an extra field in the claim would fail the test too.
    EXPECT_EQ(requests.last().target, kClaim);
    EXPECT_EQ(jsonOf(requests.last().body),
              QJsonObject({{QStringLiteral("claim_token"), QStringLiteral("tok-secret")}}));
}

// One answer for each step of the flow. Steps after the failing one mostly get good answers, so a
// service that wrongly went on would complete and be noticed.
struct FailureCase {
    // Also becomes part of the test's name, so it must stay unique once its punctuation and spaces
    // are replaced.
    const char* name;
    Answer start;
    Answer pollAnswer;
    Answer claim;
    PairingState finalState;
    const char* error;
};

// GoogleTest finds this by argument type and prints the name in its messages, where it would
// otherwise dump the struct's bytes.
void PrintTo(const FailureCase& c, std::ostream* os) {
    *os << c.name;
}

class PairingFailures : public ::testing::TestWithParam<FailureCase> {};

TEST_P(PairingFailures, EndInTheirStateWithTheirError) {
    const FailureCase& c = GetParam();
    Attempt attempt;
    attempt.server.script(QStringLiteral("POST"), kStart, c.start);
    attempt.server.script(QStringLiteral("POST"), kClaim, c.claim);
    attempt.statuses({c.pollAnswer});

    EXPECT_EQ(attempt.failure(), QString::fromUtf8(c.error));
    EXPECT_EQ(attempt.service->state(), c.finalState);
    // The state is checked at the service and at the callback, so one that is set but not reported
    // is caught.
    EXPECT_EQ(attempt.states.last(), c.finalState);
    EXPECT_FALSE(attempt.service->isPolling());
}

// Built at start-up from the two bodies; within one source file that happens in order of
// definition, so these must stay below them.
const Answer kStarted{201, kStartBody};
const Answer kClaimed{200, kClaimBody};

// The start must be answered 201, so even a 200 fails, with code and body copied into the error.
// REJECTED and EXPIRED have final states of their own; a failed claim or a bad field ends in
// error. Field errors name the field and quote a wrong value, as in "expected a text, got 12",
// except for the claim token.
INSTANTIATE_TEST_SUITE_P(
    Protocol, PairingFailures,
    ::testing::Values(
        FailureCase{"start answered 200",
                    {200, R"({"queued":true})"},
                    status("APPROVED"),
                    kClaimed,
                    PairingState::error,
                    R"(PairingException: Failed to start pairing session: 200 {"queued":true})"},
        FailureCase{"rejected", kStarted, status("REJECTED"), kClaimed, PairingState::rejected,
                    "PairingException: Session rejected by admin"},
        FailureCase{"expired says the server", kStarted, status("EXPIRED"), kClaimed, PairingState::expired,
                    "PairingException: Session expired"},
        FailureCase{"claim answered 500",
                    kStarted,
                    status("APPROVED"),
                    {500, "boom"},
                    PairingState::error,
                    "PairingException: Failed to claim credentials: 500 boom"},
        FailureCase{"claim without company_id",
                    kStarted,
                    status("APPROVED"),
                    {200, R"({"employee_id":"e","employee_name":"n","api_key":"key-secret","app_slug":"t"})"},
                    PairingState::error,
                    "company_id: required, missing or null"},
        FailureCase{"start without expires_at",
                    {201, R"({"session_id":"s-1","pairing_code":"A","claim_token":"t"})"},
                    status("APPROVED"),
                    kClaimed,
                    PairingState::error,
                    "expires_at: required, missing or null"},
        FailureCase{"unparsable expiry",
                    {201, R"({"session_id":"s-1","pairing_code":"A","claim_token":"t","expires_at":"soon"})"},
                    status("APPROVED"),
                    kClaimed,
                    PairingState::error,
                    R"(expires_at: expected an ISO 8601 date and time, got "soon")"},
        FailureCase{
            "numeric session id",
            {201,
             R"({"session_id":12,"pairing_code":"A","claim_token":"t","expires_at":"2031-05-01T10:05"})"},
            status("APPROVED"),
            kClaimed,
            PairingState::error,
            "session_id: expected a text, got 12"},
        // A secret of the wrong type is not quoted: it may still be the secret.
        FailureCase{
            "numeric claim token",
            {201,
             R"({"session_id":"s-1","pairing_code":"A","claim_token":987654,"expires_at":"2031-05-01"})"},
            status("APPROVED"),
            kClaimed,
            PairingState::error,
            "claim_token: expected a text"}),
    [](const auto& info) {
        std::string name = info.param.name;
        // Test names may hold only letters, digits and underscores: "start answered 200" becomes
        // "start_answered_200". The cast is needed because isalnum is undefined for negative char
        // values.
        for (char& c : name)
            if (!std::isalnum(static_cast<unsigned char>(c)))
                c = '_';
        return name;
    });

// Seven answers, five of them bad, and none ends the attempt. The plain WAITING is no failure
// either: it logs nothing and polling continues.
TEST(PairingService, PollFailuresAreLoggedAndPollingGoesOn) {
    Attempt attempt;
    attempt.statuses(
        {{503, "busy"},
         {503, "busy"},
         {200, "<html>"},
         {200, R"({"status":7})"},
         // Nested a hundred thousand deep: once a stack overflow at the first poll.
         {200, "{\"status\":\"WAITING\",\"x\":" + QByteArray(100'000, '[') + QByteArray(100'000, ']') + "}"},
         status("WAITING"),
         status("APPROVED")});
    // Created before the attempt runs, so that the first poll's line is captured as well.
    LogCapture log;

    EXPECT_EQ(attempt.failure(), QString());
    EXPECT_GE(attempt.polls(), 6);
    // One line per failed poll; overlapping polls may log in another order.
    QStringList lines = log.lines();
    // Sorting gives each line a fixed place: "error" comes before "exception", and the exceptions
    // follow by their path, $ before status before x.
    lines.sort();
    ASSERT_EQ(lines.size(), 5);
    EXPECT_EQ(lines[0], QStringLiteral("[PairingService] Poll error: 503"));
    EXPECT_EQ(lines[1], QStringLiteral("[PairingService] Poll error: 503"));
    EXPECT_TRUE(lines[2].startsWith(QStringLiteral("[PairingService] Poll exception: $: invalid JSON")));
    EXPECT_EQ(lines[3], QStringLiteral("[PairingService] Poll exception: status: expected a text, got 7"));
    // The path gains an [0] with each level, so only the beginning and the end of the line are
    // compared.
    EXPECT_TRUE(lines[4].startsWith(QStringLiteral("[PairingService] Poll exception: x[0][0]")));
    EXPECT_TRUE(lines[4].endsWith(QStringLiteral("nested deeper than 64 levels")));
    // The secrets of the attempt appear nowhere in the log.
    for (const QString& line : log.lines())
        EXPECT_FALSE(line.contains(QStringLiteral("secret")));
}

TEST(PairingService, ALocalClockPastTheExpirySendsNoPoll) {
    Attempt attempt;
    // An approval is ready, so a poll sent in spite of the expiry would lead to a claim and no
    // error.
    attempt.statuses({status("APPROVED")});
    // One second past the expiry of 10:05:00. The start is still sent, since its answer is what
    // brings the expiry.
    attempt.now = QDateTime(QDate(2031, 5, 1), QTime(10, 5, 1), Qt::UTC);

    EXPECT_EQ(attempt.failure(), QStringLiteral("PairingException: Session expired"));
    EXPECT_EQ(attempt.polls(), 0);
    EXPECT_EQ(attempt.service->state(), PairingState::expired);
}

TEST(PairingService, TheClockIsReadBeforeEveryPoll) {
    Attempt attempt;
    attempt.statuses({status("PENDING")});
    auto running = attempt.service->performFullPairing();
    // Two polls show that the attempt passed the clock check and is under way before the time
    // jumps.
    ASSERT_TRUE(waitUntil([&] { return attempt.polls() >= 2; }));
    // 10:00:00 plus 301 seconds is 10:05:01.
    attempt.now = attempt.now.addSecs(301); // past 10:05 while waiting
    try {
        runSync(std::move(running));
        FAIL() << "no error";
    } catch (const morvel::PairingException& error) {
        EXPECT_EQ(error.message(), QStringLiteral("Session expired"));
    }
    const int polls = attempt.polls();
    // Three ticks of 20 ms: a timer still running would have raised the count.
    QTest::qWait(60);
    EXPECT_EQ(attempt.polls(), polls);
}

TEST(PairingService, CancelStopsPollingAndNeverClaims) {
    Attempt attempt;
    attempt.statuses({status("PENDING")});
    auto running = attempt.service->performFullPairing();
    ASSERT_TRUE(waitUntil([&] { return attempt.polls() >= 2; }));

    // Takes effect before it returns: the checks below run without giving the event loop a turn.
    attempt.service->cancel();
    EXPECT_EQ(attempt.service->state(), PairingState::idle);
    EXPECT_EQ(attempt.states.last(), PairingState::idle);
    EXPECT_FALSE(attempt.service->isPolling());
    // An approval that comes now is not claimed.
    attempt.statuses({status("APPROVED")});
    // The waiting task does not hang after a cancel; it ends with an error of its own, which its
    // caller has to expect.
    try {
        runSync(std::move(running));
        FAIL() << "a cancelled attempt returned credentials";
    } catch (const morvel::PairingException& error) {
        EXPECT_EQ(error.message(), QStringLiteral("Cancelled"));
    }
    const int polls = attempt.polls();
    // Four ticks, enough to tell a poll already on its way from polling that goes on.
    QTest::qWait(80);
    EXPECT_LE(attempt.polls(), polls + 1); // at most one poll was already on its way
    EXPECT_EQ(attempt.claims(), 0);
    // The error thrown to the caller must not turn the idle state into error.
    EXPECT_EQ(attempt.service->state(), PairingState::idle);
}

TEST(PairingService, AnUnreachableServerFailsWithTheTransportError) {
    platform::HttpClient http;
    // Uses the default clock and interval, as the attempt fails at the start request, before
    // either matters.
    auto service =
        morvel::PairingService::create(QStringLiteral("http://127.0.0.1:1"), QStringLiteral("tessaro"), http);
    try {
        runSync(service->performFullPairing());
        FAIL() << "no error";
    } catch (const platform::TransportException& error) {
        EXPECT_EQ(error.kind(), platform::TransportException::Kind::ConnectionRefused);
    }
    EXPECT_EQ(service->state(), PairingState::error);
}

TEST(PairingStartResult, ReadsTheExpiryWithOrWithoutAZone) {
    const auto read = [](const char* expiry) {
        return morvel::PairingStartResult::fromJson(
                   QByteArray(R"({"session_id":"s","pairing_code":"c","claim_token":"t","expires_at":")") +
                   expiry + "\"}")
            .expiresAt;
    };
    EXPECT_EQ(read("2031-05-01T10:05:00Z"), QDateTime(QDate(2031, 5, 1), QTime(10, 5), Qt::UTC));
    // 12:05 at two hours ahead is 10:05 UTC. QDateTime compares moments, so the two sides need not
    // share a zone.
    EXPECT_EQ(read("2031-05-01T12:05:00+02:00"), QDateTime(QDate(2031, 5, 1), QTime(10, 5), Qt::UTC));
    // Without a zone the text is taken as local time, so the moment it means depends on the
    // machine.
    EXPECT_EQ(read("2031-05-01T10:05:00"), QDateTime(QDate(2031, 5, 1), QTime(10, 5), Qt::LocalTime));
    EXPECT_EQ(morvel::toString(PairingState::waitingApproval),
              QStringLiteral("PairingState.waitingApproval"));
}

} // namespace

namespace {

// A pairing server that answers the start and never answers a status poll; it counts the polls
// it holds open.
struct SilentStatusServer {
    QTcpServer server;
    int starts = 0;
    // Entries are never removed, so the size is the number of polls ever received, while
    // pollsOpen() counts those still connected. QPointer turns null when its socket is deleted.
    QList<QPointer<QTcpSocket>> pollsHeld;
    SilentStatusServer() {
        // No port is given, so the system picks a free one, which url() reads back.
        server.listen(QHostAddress::LocalHost);
        QObject::connect(&server, &QTcpServer::newConnection, [this] {
            QTcpSocket* socket = server.nextPendingConnection();
            // A request may arrive in pieces, so each connection gathers its bytes in a buffer
            // that lives as long as its handler.
            auto request = std::make_shared<QByteArray>();
            QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, request] {
                request->append(socket->readAll());
                const qsizetype headEnd = request->indexOf("\r\n\r\n");
                if (headEnd < 0)
                    return;
                if (request->startsWith("GET")) {
                    pollsHeld.append(socket);
                } else if (request->size() >= headEnd + 4 + 2) { // the start, with its small body
                    ++starts;
                    // The connection stays open after the answer, so the length is what tells the
                    // client where the body ends.
                    socket->write(
                        "HTTP/1.1 201 Created\r\nContent-Type: application/json\r\nContent-Length: " +
                        QByteArray::number(kStartBody.size()) + "\r\n\r\n" + kStartBody);
                }
                request->clear();
            });
        });
    }
    int pollsOpen() const {
        int open = 0;
        for (const auto& socket : pollsHeld)
            open += socket && socket->state() == QAbstractSocket::ConnectedState;
        return open;
    }
    QString url() const { return QStringLiteral("http://127.0.0.1:%1").arg(server.serverPort()); }
};

// Polls that get no answer never pile up (one is out at a time, not one per tick holding every
// connection to the host); when the code expires the one out is called off, and a new attempt
// (Retry) reaches the server at once.
TEST(PairingService, ASilentServerHoldsOnePollAndRetryAfterExpiryGoesThrough) {
    SilentStatusServer server;
    platform::HttpClient http;
    QDateTime now(QDate(2031, 5, 1), QTime(10, 0), Qt::UTC);
    auto service = morvel::PairingService::create(
        server.url(), QStringLiteral("tessaro"), http, [&now] { return now; }, 20ms);
    std::optional<QString> failure;
    // The captures live in the lambda object and not in the coroutine, so the lambda must outlive
    // its task; that is why it has a name here.
    auto attempt = [&]() -> QCoro::Task<> {
        try {
            co_await service->performFullPairing();
        } catch (const platform::Error& error) {
            failure = error.toString();
        }
    };
    auto running = attempt();
    ASSERT_TRUE(waitUntil([&] { return server.pollsOpen() == 1; }));
    QTest::qWait(300); // fifteen ticks
    // The total and not the open count: a poll dropped and sent again would show here.
    EXPECT_EQ(server.pollsHeld.size(), 1);

    now = now.addSecs(6 * 60);
    ASSERT_TRUE(waitUntil([&] { return failure.has_value(); }));
    EXPECT_TRUE(failure->endsWith(QStringLiteral("Session expired"))) << failure->toStdString();
    EXPECT_TRUE(waitUntil([&] { return server.pollsOpen() == 0; })) << "the poll out is called off";

    // The server hands out the same expiry each time, so with the clock left at 10:06 the new
    // session would be expired on arrival.
    now = QDateTime(QDate(2031, 5, 1), QTime(10, 0), Qt::UTC);
    // Shares the client with the first attempt, so a poll still held from that one would occupy a
    // connection the retry may need.
    auto retry = morvel::PairingService::create(
        server.url(), QStringLiteral("tessaro"), http, [&now] { return now; }, 20ms);
    auto again = [&]() -> QCoro::Task<> {
        try {
            co_await retry->performFullPairing();
        } catch (const platform::Error&) {
        }
    };
    auto retrying = again();
    EXPECT_TRUE(waitUntil([&] { return retry->state() == PairingState::waitingApproval; }));
    EXPECT_EQ(server.starts, 2);
    retry->cancel();
    service->cancel();
    // Both tasks refer to locals of this test, so they have to finish before it returns.
    EXPECT_TRUE(waitUntil([&] { return retrying.isReady() && running.isReady(); }));
}

} // namespace
