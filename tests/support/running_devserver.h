#pragma once

#include <QProcess>
#include <QTcpServer>

#include <utility>

// Two different ports that were free a moment ago (both probes are open at once, so they differ).
inline std::pair<quint16, quint16> freePorts() {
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
    QStringList options;
    QProcess process;

    // The flat history unless the options choose: the figures the tests pin.
    explicit RunningDevserver(QStringList extra = {}) : options(std::move(extra)) {
        if (!options.contains(QStringLiteral("--history")))
            options += {QStringLiteral("--history"), QStringLiteral("flat")};
        start();
    }
    ~RunningDevserver() { stop(); }
    // Starts it (again) on the same ports with the same options.
    void start() {
        process.start(QStringLiteral(TESSARO_BIN_DIR "/tessaro-devserver"),
                      QStringList{QStringLiteral("--data-port"), QString::number(dataPort),
                                  QStringLiteral("--pairing-port"), QString::number(pairingPort)} +
                          options);
        process.setReadChannel(QProcess::StandardError);
        process.waitForStarted();
        process.waitForReadyRead(5000); // the line that says where it listens
    }
    // Stops it: its ports refuse connections until it starts again.
    void stop() {
        process.kill();
        process.waitForFinished();
    }
    QString apiUrl() const { return QStringLiteral("http://127.0.0.1:%1/api").arg(dataPort); }
    QString pairingUrl() const { return QStringLiteral("http://127.0.0.1:%1").arg(pairingPort); }

    // Runs "tessaro-devserver approve|reject CODE" against this server; its exit status.
    int admin(const QString& verb, const QString& code) const {
        QProcess command;
        command.start(QStringLiteral(TESSARO_BIN_DIR "/tessaro-devserver"),
                      {verb, code, QStringLiteral("--pairing-port"), QString::number(pairingPort)});
        command.waitForFinished(10000);
        return command.exitStatus() == QProcess::NormalExit ? command.exitCode() : -1;
    }
};
