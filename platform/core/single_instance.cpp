#include "platform/core/single_instance.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QTimer>

#ifdef Q_OS_UNIX
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace platform {

namespace {

constexpr int kWaitMs = 2000;
// A connection that says nothing is dropped: it would hold the running copy's socket.
constexpr int kIdleMs = 3000;
const QByteArray kRaise = QByteArrayLiteral("raise\n");
const QByteArray kRaised = QByteArrayLiteral("raised\n");

// A folder only this user can enter: ours, not a link, closed to the group and others.
bool isPrivateFolder(const QString& path) {
    if (!QDir::isAbsolutePath(path))
        return false;
#ifdef Q_OS_UNIX
    struct stat info {};
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 && S_ISDIR(info.st_mode) &&
           info.st_uid == ::geteuid() && (info.st_mode & 077) == 0;
#else
    return QFileInfo(path).isDir();
#endif
}

// Where the socket goes: the user's runtime folder, else one of our own in the user's cache
// folder. Never the shared temporary folder, where another user could listen first and answer
// every start. Nothing when neither is private.
QString privateFolder() {
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (isPrivateFolder(runtime))
        return runtime;
    const QString own = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) +
                        QStringLiteral("/tessaro-instance");
    if (QDir().mkpath(own))
        QFile::setPermissions(own, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return isPrivateFolder(own) ? own : QString();
}

// Whether the other end of a local connection runs as this user, where the system tells.
bool peerIsThisUser(qintptr descriptor) {
#ifdef Q_OS_LINUX
    struct ucred peer {};
    socklen_t size = sizeof peer;
    return ::getsockopt(int(descriptor), SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 &&
           peer.uid == ::geteuid();
#else
    (void)descriptor;
    return true; // the folder is private: only this user can reach the socket
#endif
}

} // namespace

SingleInstance::SingleInstance(const QString& name, QObject* parent) : QObject(parent) {
    const QString folder = privateFolder();
    if (!folder.isEmpty())
        m_path = QDir(folder).filePath(name);
}

SingleInstance::~SingleInstance() = default;

bool SingleInstance::askRunningCopy() const {
    QLocalSocket socket;
    socket.connectToServer(m_path);
    if (!socket.waitForConnected(kWaitMs) || !peerIsThisUser(socket.socketDescriptor()))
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
    // No private place for the socket: this copy runs without one rather than trust another's.
    if (m_path.isEmpty())
        return true;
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
            if (!peerIsThisUser(socket->socketDescriptor())) {
                socket->abort();
                continue;
            }
            QTimer::singleShot(kIdleMs, socket, [socket] { socket->abort(); });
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
