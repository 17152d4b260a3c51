#include "platform/core/single_instance.h"
#include "platform/widgets/window_geometry.h"
#include "tests/support/wait.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QProcess>
#include <QProcessEnvironment>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QWidget>

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace {

// The real program started twice with the same runtime folder: the second start asks the first to
// come forward and ends; the first says it was asked.
TEST(SingleInstance, TheSecondStartRaisesTheFirstAndExits) {
    if (!qEnvironmentVariableIsSet("TESSARO_REQUIRE_KEYRING") &&
        !qEnvironmentVariableIsSet("DBUS_SESSION_BUS_ADDRESS"))
        GTEST_SKIP() << "needs a Secret Service (scripts/test provides one)";
    QTemporaryDir runtime, config;
    QFile::setPermissions(runtime.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), config.path());
    env.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0"));
    QProcess first;
    first.setProcessEnvironment(env);
    first.start(QStringLiteral(TESSARO_BIN_DIR "/tessaro"), {});
    ASSERT_TRUE(first.waitForStarted());
    const QString socket = runtime.filePath(QStringLiteral("tessaro.socket"));
    ASSERT_TRUE(waitUntil([&] { return QFile::exists(socket); }, 20000)) << "the first start listens";

    QProcess second;
    second.setProcessEnvironment(env);
    second.start(QStringLiteral(TESSARO_BIN_DIR "/tessaro"), {});
    ASSERT_TRUE(second.waitForFinished(20000));
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_TRUE(second.readAllStandardError().contains("Tessaro is already running"));
    QByteArray said;
    EXPECT_TRUE(waitUntil(
        [&] {
            said += first.readAllStandardError();
            return said.contains("another start brought this window forward");
        },
        10000))
        << said.toStdString();
    EXPECT_EQ(first.state(), QProcess::Running) << "the first goes on";
    first.kill();
    first.waitForFinished();
}

// A socket file left by a copy that crashed does not stop the next start.
TEST(SingleInstance, ALeftOverSocketFileIsTakenOver) {
    QTemporaryDir runtime;
    qputenv("XDG_RUNTIME_DIR", runtime.path().toUtf8());
    QFile stale(runtime.filePath(QStringLiteral("left.socket")));
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    stale.close();
    platform::SingleInstance instance(QStringLiteral("left.socket"));
    EXPECT_TRUE(instance.claim());
    EXPECT_EQ(instance.socketPath(), runtime.filePath(QStringLiteral("left.socket")));
    qunsetenv("XDG_RUNTIME_DIR");
}

bool isPrivate(const QString& folder) {
    struct stat info {};
    return ::lstat(QFile::encodeName(folder).constData(), &info) == 0 && S_ISDIR(info.st_mode) &&
           info.st_uid == ::geteuid() && (info.st_mode & 077) == 0;
}

// The socket is never where another user can be first: a runtime folder open to others, or none
// at all, puts it in a private folder of our own; a listener at the old shared place is not asked;
// a connection that says nothing is dropped.
TEST(SingleInstance, TheSocketIsNeverWhereAnotherUserCanListen) {
    QTemporaryDir shared, cache;
    ::chmod(QFile::encodeName(shared.path()).constData(), 01777);
    qputenv("XDG_CACHE_HOME", cache.path().toUtf8());
    const auto restore = qScopeGuard([] {
        qunsetenv("XDG_CACHE_HOME");
        qunsetenv("XDG_RUNTIME_DIR");
    });

    // What an earlier start put in the shared temporary folder: someone there answers "raised".
    QLocalServer squatter;
    QLocalServer::removeServer(QStringLiteral("squatted.socket"));
    ASSERT_TRUE(squatter.listen(QStringLiteral("squatted.socket")));
    QObject::connect(&squatter, &QLocalServer::newConnection, [&] {
        QLocalSocket* s = squatter.nextPendingConnection();
        QObject::connect(s, &QLocalSocket::readyRead, s, [s] { s->write("raised\n"); });
    });

    for (const char* runtime : {"shared", "unset"}) {
        SCOPED_TRACE(runtime);
        if (QByteArray(runtime) == "shared")
            qputenv("XDG_RUNTIME_DIR", shared.path().toUtf8());
        else
            qunsetenv("XDG_RUNTIME_DIR");
        platform::SingleInstance instance(QStringLiteral("squatted.socket"));
        const QString folder = QFileInfo(instance.socketPath()).absolutePath();
        EXPECT_TRUE(QDir::isAbsolutePath(instance.socketPath())) << instance.socketPath().toStdString();
        EXPECT_FALSE(instance.socketPath().startsWith(shared.path()));
        EXPECT_TRUE(isPrivate(folder)) << folder.toStdString();
        EXPECT_TRUE(instance.claim()) << "the squatter was believed";

        // Connected and silent: dropped after a few seconds.
        QLocalSocket idle;
        idle.connectToServer(instance.socketPath());
        ASSERT_TRUE(idle.waitForConnected(2000));
        EXPECT_TRUE(waitUntil([&] { return idle.state() == QLocalSocket::UnconnectedState; }, 15000));
    }
}

// Size, position and the maximised state come back in the next window.
TEST(WindowGeometry, TheNextWindowOpensWhereAndHowTheLastClosed) {
    QByteArray saved;
    const auto save = [&saved](const QByteArray& geometry) { saved = geometry; };
    {
        QWidget window;
        new platform::WindowGeometry(&window, saved, save);
        window.setGeometry(40, 50, 640, 400);
        window.show();
        window.close();
    }
    {
        QWidget window;
        new platform::WindowGeometry(&window, saved, save);
        EXPECT_EQ(window.geometry(), QRect(40, 50, 640, 400));
        window.show();
        window.showMaximized();
        window.close();
    }
    QWidget window;
    new platform::WindowGeometry(&window, saved, save);
    EXPECT_TRUE(window.windowState() & Qt::WindowMaximized);
}

} // namespace
