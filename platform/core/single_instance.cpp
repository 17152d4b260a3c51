#include "platform/core/single_instance.h"

#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>

namespace platform {

namespace {

constexpr int kWaitMs = 2000;
const QByteArray kRaise = QByteArrayLiteral("raise\n");
const QByteArray kRaised = QByteArrayLiteral("raised\n");

} // namespace

SingleInstance::SingleInstance(const QString& name, QObject* parent) : QObject(parent) {
    // Qt makes the runtime folder (mode 0700) when the environment names none.
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    QDir().mkpath(folder);
    m_path = QDir(folder).filePath(name);
}

SingleInstance::~SingleInstance() = default;

bool SingleInstance::askRunningCopy() const {
    QLocalSocket socket;
    socket.connectToServer(m_path);
    if (!socket.waitForConnected(kWaitMs))
        return false;
    socket.write(kRaise);
    if (!socket.waitForBytesWritten(kWaitMs))
        return false;
    // The answer says the running copy heard it (a stale or stuck one does not answer).
    while (socket.bytesAvailable() < kRaised.size())
        if (!socket.waitForReadyRead(kWaitMs))
            return false;
    return socket.read(kRaised.size()) == kRaised;
}

bool SingleInstance::claim() {
    if (askRunningCopy())
        return false;
    // Nobody answered: a socket file left by a copy that crashed is in the way.
    QLocalServer::removeServer(m_path);
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server->listen(m_path)) {
        // Another start claimed it in the same instant: that one runs.
        if (askRunningCopy())
            return false;
        // Neither answers nor lets this one listen: run anyway rather than not at all.
        return true;
    }
    connect(m_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* socket = m_server->nextPendingConnection()) {
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
                if (socket->bytesAvailable() < kRaise.size())
                    return;
                if (socket->read(kRaise.size()) == kRaise) {
                    socket->write(kRaised);
                    socket->flush();
                    emit anotherStart();
                }
                socket->disconnectFromServer();
            });
        }
    });
    return true;
}

} // namespace platform
