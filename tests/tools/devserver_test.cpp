#include "platform/http_client.h"
#include "tests/support/run_sync.h"

#include <QProcess>
#include <QTcpServer>

#include <gtest/gtest.h>

namespace {

quint16 freePort() {
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost);
    return probe.serverPort();
}

TEST(Devserver, ServesBothPortsOnLoopbackAndRejectsBadArguments) {
    const quint16 dataPort = freePort();
    const quint16 pairingPort = freePort();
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
