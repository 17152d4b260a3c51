#include "app/services/api_exception.h"
#include "app/services/api_service.h"
#include "platform/http_client.h"
#include "tests/support/app_services.h"
#include "tests/support/run_sync.h"

#include <QProcess>
#include <QTcpServer>

#include <gtest/gtest.h>

namespace {

// Two different ports that were free a moment ago (both probes are open at once, so they differ).
std::pair<quint16, quint16> freePorts() {
    QTcpServer first, second;
    first.listen(QHostAddress::LocalHost);
    second.listen(QHostAddress::LocalHost);
    return {first.serverPort(), second.serverPort()};
}

// A running tessaro-devserver on free ports; stopped with the test.
struct RunningDevserver {
    std::pair<quint16, quint16> ports = freePorts();
    quint16 dataPort = ports.first;
    quint16 pairingPort = ports.second;
    QProcess process;

    explicit RunningDevserver(QStringList extra = {}) {
        process.start(QStringLiteral(TESSARO_BIN_DIR "/tessaro-devserver"),
                      QStringList{QStringLiteral("--data-port"), QString::number(dataPort),
                                  QStringLiteral("--pairing-port"), QString::number(pairingPort)} +
                          extra);
        process.setReadChannel(QProcess::StandardError);
        process.waitForStarted();
        process.waitForReadyRead(5000); // the line that says where it listens
    }
    ~RunningDevserver() {
        process.kill();
        process.waitForFinished();
    }
    QString apiUrl() const { return QStringLiteral("http://127.0.0.1:%1/api").arg(dataPort); }
};

TEST(Devserver, AnswersTheDataServerClientWithItsKeyOnly) {
    RunningDevserver server({QStringLiteral("--api-key"), QStringLiteral("demo-key"),
                             QStringLiteral("--fail-status"), QStringLiteral("/api/enums/items=503"),
                             QStringLiteral("--drop-connection"),
                             QStringLiteral("/api/results/monthly-breakdown")});
    AppServices services;
    platform::HttpClient http;
    platform::EnvSettings::set({{QStringLiteral("TESSARO_API_URL"), server.apiUrl()}});
    tessaro::ApiService api(*services.credentials, *services.prefs.store, http);
    runSync(api.init());

    try {
        runSync(api.getCategories());
        FAIL() << "accepted without a key";
    } catch (const tessaro::ApiException& error) {
        EXPECT_EQ(error.statusCode(), 401);
    }

    runSync(api.setApiKey(QStringLiteral("demo-key")));
    EXPECT_EQ(runSync(api.getCategories()).size(), 6);
    const auto operators = runSync(api.getMonthlyBreakdownByOperator(2025, 3));
    EXPECT_FALSE(operators.items.isEmpty());
    EXPECT_FALSE(operators.items[0].weeks[0].operators[0].operatorName.isEmpty());
    try {
        runSync(api.getMonthlyBreakdownByMachineType(2024, 12)); // before the data starts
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
    EXPECT_THROW(runSync(api.getMonthlyBreakdown(2025, 3)), platform::TransportException);
}

TEST(Devserver, ServesBothPortsOnLoopbackAndRejectsBadArguments) {
    const auto [dataPort, pairingPort] = freePorts();
    QProcess server;
    server.start(QStringLiteral(TESSARO_BIN_DIR "/tessaro-devserver"),
                 {QStringLiteral("--data-port"), QString::number(dataPort), QStringLiteral("--pairing-port"),
                  QString::number(pairingPort)});
    ASSERT_TRUE(server.waitForStarted());
    server.setReadChannel(QProcess::StandardError);
    ASSERT_TRUE(server.waitForReadyRead(5000)); // the line that says where it listens

    platform::HttpClient client;
    const auto health =
        runSync(client.get(QUrl(QStringLiteral("http://127.0.0.1:%1/api/health").arg(dataPort)), {}));
    EXPECT_EQ(health.statusCode, 200);
    EXPECT_EQ(health.body(), QStringLiteral(R"({"status":"ok"})"));
    const auto unknown =
        runSync(client.get(QUrl(QStringLiteral("http://127.0.0.1:%1/nothing").arg(pairingPort)), {}));
    EXPECT_EQ(unknown.statusCode, 404);
    EXPECT_EQ(unknown.body(), QStringLiteral(R"({"error":"Not found"})"));
    server.kill();
    server.waitForFinished();

    QProcess wrong;
    wrong.start(QStringLiteral(TESSARO_BIN_DIR "/tessaro-devserver"),
                {QStringLiteral("--data-port"), QStringLiteral("x")});
    ASSERT_TRUE(wrong.waitForFinished());
    EXPECT_EQ(wrong.exitCode(), 2);
    EXPECT_TRUE(wrong.readAllStandardError().contains("usage:"));
}

} // namespace
