#include "platform/core/single_instance.h"
#include "platform/widgets/window_geometry.h"
#include "tests/support/wait.h"

#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSettings>
#include <QTemporaryDir>
#include <QWidget>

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

// Size, position and the maximised state come back in the next window.
TEST(WindowGeometry, TheNextWindowOpensWhereAndHowTheLastClosed) {
    QSettings().remove(QStringLiteral("test_window_geometry"));
    {
        QWidget window;
        new platform::WindowGeometry(&window, QStringLiteral("test_window_geometry"));
        window.setGeometry(40, 50, 640, 400);
        window.show();
        window.close();
    }
    {
        QWidget window;
        new platform::WindowGeometry(&window, QStringLiteral("test_window_geometry"));
        EXPECT_EQ(window.geometry(), QRect(40, 50, 640, 400));
        window.show();
        window.showMaximized();
        window.close();
    }
    QWidget window;
    new platform::WindowGeometry(&window, QStringLiteral("test_window_geometry"));
    EXPECT_TRUE(window.windowState() & Qt::WindowMaximized);
    QSettings().remove(QStringLiteral("test_window_geometry"));
}

} // namespace
