/*
 * Runs the built tessaro-devserver and talks to it with the application's real clients, so that
 * server and clients are shown to agree on keys, errors and pairing. The first test drives the
 * data API through ApiService, the second checks the program's ports, raw answers and arguments,
 * and the third takes a device from pairing code to a working key. Asynchronous calls are finished
 * with runSync; a pairing attempt is instead kept as a task while waitUntil runs the event loop
 * and the admin command decides on it.
 */
#include "app/domain/services/api_exception.h"
#include "app/domain/services/api_service.h"
#include "morvel_shared/src/pairing/pairing_exception.h"
#include "morvel_shared/src/pairing/pairing_service.h"
#include "platform/core/http_client.h"
#include "tests/support/app_services.h"
#include "tests/support/run_sync.h"
#include "tests/support/running_devserver.h"
#include "tests/support/wait.h"

#include <QProcess>
#include <QTcpServer>

#include <gtest/gtest.h>

namespace {

TEST(Devserver, AnswersTheDataServerClientWithItsKeyOnly) {
    // The options plant two faults for later: one path answers 503, the other has its connection
    // dropped. The remaining paths answer normally.
    RunningDevserver server({QStringLiteral("--api-key"), QStringLiteral("demo-key"),
                             QStringLiteral("--fail-status"), QStringLiteral("/api/enums/items=503"),
                             QStringLiteral("--drop-connection"),
                             QStringLiteral("/api/results/monthly-breakdown")});
    AppServices services;
    platform::HttpClient http;
    // The address has to be in the settings before the service is created and initialised below.
    platform::EnvSettings::set({{QStringLiteral("TESSARO_API_URL"), server.apiUrl()}});
    tessaro::ApiService api(*services.credentials, *services.settings, http);
    runSync(api.init());

    try {
        runSync(api.getCategories());
        // Reached only if the call does not throw, so a server that ignores keys fails the test.
        FAIL() << "accepted without a key";
    } catch (const tessaro::ApiException& error) {
        EXPECT_EQ(error.statusCode(), 401);
    }

    runSync(api.setApiKey(QStringLiteral("demo-key")));
    EXPECT_EQ(runSync(api.getCategories()).size(), 6);
    const auto operators = std::get<tessaro::MonthlyOperatorBreakdown>(
        runSync(api.getMonth(tessaro::MonthAnalysis::ByOperator, 2025, 3)));
    EXPECT_FALSE(operators.items.isEmpty());
    EXPECT_FALSE(operators.items[0].weeks[0].operators[0].operatorName.isEmpty());
    try {
        // getMonth returns a variant over the kinds of analysis; std::get picks the one that
        // matches the request.
        std::get<tessaro::MonthlyMachineBreakdown>(
            runSync(api.getMonth(tessaro::MonthAnalysis::ByMachineType, 2024, 12))); // before the data starts
        FAIL() << "no error";
    } catch (const tessaro::ApiException& error) {
        EXPECT_EQ(error.statusCode(), 404);
        EXPECT_EQ(error.message(), QStringLiteral("No data for 2024-12"));
    }
    try {
        runSync(api.getItems());
        FAIL() << "no error";
    } catch (const tessaro::ApiException& error) {
        EXPECT_EQ(error.statusCode(), 503);
    }
    // A dropped connection has no status code, so it must surface as a transport error and not as
    // an ApiException.
    EXPECT_THROW(std::get<tessaro::MonthlyBreakdown>(
                     runSync(api.getMonth(tessaro::MonthAnalysis::Consumption, 2025, 3))),
                 platform::TransportException);
}

TEST(Devserver, ServesBothPortsOnLoopbackAndRejectsBadArguments) {
    const auto [dataPort, pairingPort] = freePorts();
    QProcess server;
    server.start(QStringLiteral(TESSARO_BIN_DIR "/tessaro-devserver"),
                 {QStringLiteral("--data-port"), QString::number(dataPort), QStringLiteral("--pairing-port"),
                  QString::number(pairingPort)});
    ASSERT_TRUE(server.waitForStarted());
    // waitForReadyRead watches the current channel only, which is standard output by default,
    // while the listening line arrives on standard error.
    server.setReadChannel(QProcess::StandardError);
    ASSERT_TRUE(server.waitForReadyRead(5000)); // the line that says where it listens

    platform::HttpClient client;
    const auto health =
        runSync(client.get(QUrl(QStringLiteral("http://127.0.0.1:%1/api/health").arg(dataPort)), {}));
    EXPECT_EQ(health.statusCode, 200);
    EXPECT_EQ(health.body(), QStringLiteral(R"({"status":"ok"})"));
    // Asks the other port, which shows that both are open and that an unknown path gets a JSON
    // error too.
    const auto unknown =
        runSync(client.get(QUrl(QStringLiteral("http://127.0.0.1:%1/nothing").arg(pairingPort)), {}));
    EXPECT_EQ(unknown.statusCode, 404);
    EXPECT_EQ(unknown.body(), QStringLiteral(R"({"error":"Not found"})"));
    server.kill();
    // Waits until the killed process is gone, as destroying a QProcess that still runs prints a
    // warning and blocks.
    server.waitForFinished();

    QProcess wrong;
    // A port that is not a number must end the program at once with the usage text, not start it
    // on some default port.
    wrong.start(QStringLiteral(TESSARO_BIN_DIR "/tessaro-devserver"),
                {QStringLiteral("--data-port"), QStringLiteral("x")});
    ASSERT_TRUE(wrong.waitForFinished());
    EXPECT_EQ(wrong.exitCode(), 2);
    EXPECT_TRUE(wrong.readAllStandardError().contains("usage:"));
}

TEST(Devserver, PairsADeviceOnceAndAcceptsTheKeyItIssues) {
    using namespace std::chrono_literals;
    RunningDevserver server;
    AppServices services;
    platform::HttpClient http;

    auto pairing =
        morvel::PairingService::create(server.pairingUrl(), QStringLiteral("tessaro"), http, {}, 20ms);
    auto attempt = pairing->performFullPairing();
    // The attempt advances only while events are processed. The start result is read after this
    // state is reached, because the code to approve comes from it.
    ASSERT_TRUE(waitUntil([&] { return pairing->state() == morvel::PairingState::waitingApproval; }));
    const auto& started = *pairing->startResult();
    EXPECT_EQ(started.pairingCode.size(), 6);
    const qint64 validFor = QDateTime::currentDateTimeUtc().secsTo(started.expiresAt);
    // A session lasts at most 300 s; the 10 s below that allow for a slow test machine.
    EXPECT_TRUE(validFor > 290 && validFor <= 300) << validFor;

    // An unknown code makes the admin command fail and must leave the waiting session untouched,
    // which the approval below then proves.
    EXPECT_EQ(server.admin(QStringLiteral("approve"), QStringLiteral("NOCODE")), 1);
    // The code as the screen shows it, with its space.
    EXPECT_EQ(server.admin(QStringLiteral("approve"),
                           started.pairingCode.left(3) + QLatin1Char(' ') + started.pairingCode.mid(3)),
              0);
    const morvel::PairingClaimResult claimed = runSync(std::move(attempt));
    EXPECT_FALSE(claimed.employeeName.isEmpty());

    // The session is spent: claiming again fails, even with the right token.
    const auto again =
        runSync(http.post(QUrl(server.pairingUrl() + QStringLiteral("/api/v1/pairing/sessions/") +
                               started.sessionId + QStringLiteral("/claim")),
                          {{QStringLiteral("Content-Type"), QStringLiteral("application/json")}},
                          QStringLiteral(R"({"claim_token":"%1"})").arg(started.claimToken)));
    // 410 Gone sets a used session apart from an unknown one, which would be a 404.
    EXPECT_EQ(again.statusCode, 410);

    // The key issued on the pairing port has to open the data port, so both halves of the server
    // must share their keys.
    platform::EnvSettings::set({{QStringLiteral("TESSARO_API_URL"), server.apiUrl()}});
    tessaro::ApiService api(*services.credentials, *services.settings, http);
    runSync(api.init());
    runSync(api.setApiKey(claimed.apiKey));
    EXPECT_EQ(runSync(api.getCategories()).size(), 6);

    // A rejected code ends its attempt as rejected.
    auto rejected =
        morvel::PairingService::create(server.pairingUrl(), QStringLiteral("tessaro"), http, {}, 20ms);
    auto second = rejected->performFullPairing();
    ASSERT_TRUE(waitUntil([&] { return rejected->state() == morvel::PairingState::waitingApproval; }));
    // Uses a second session, since the first is already claimed.
    EXPECT_EQ(server.admin(QStringLiteral("reject"), rejected->startResult()->pairingCode), 0);
    EXPECT_THROW(runSync(std::move(second)), morvel::PairingException);
    EXPECT_EQ(rejected->state(), morvel::PairingState::rejected);
}

} // namespace
