/*
 * Runs the built program as a child process and judges it by exit code and error output alone,
 * once starting normally and once with an unreachable D-Bus session.
 */
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

struct ProcessRun {
    int exitCode;
    QByteArray stdErr;
};

// Starts from the test's own environment and inserts extra last, so a caller's value wins over
// those set here. The temporary folders are declared before the process and so are removed after
// it.
ProcessRun runTessaro(const QProcessEnvironment& extra) {
    QTemporaryDir config, runtime; // its own runtime folder: no other copy runs there
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("TESSARO_EXIT_AFTER_FIRST_FRAME"), QStringLiteral("1"));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), config.path());
    env.insert(extra);
    QProcess process;
    process.setProcessEnvironment(env);
    process.start(QStringLiteral(TESSARO_BIN_DIR "/tessaro"), {});
    process.waitForFinished(60000);
    return {process.exitCode(), process.readAllStandardError()};
}

TEST(TessaroProcess, StartsAndPaintsItsFirstFrame) {
    // Skips only if both variables are unset; setting TESSARO_REQUIRE_KEYRING makes a missing
    // service fail the test instead of hiding it.
    if (!qEnvironmentVariableIsSet("TESSARO_REQUIRE_KEYRING") &&
        !qEnvironmentVariableIsSet("DBUS_SESSION_BUS_ADDRESS"))
        GTEST_SKIP() << "needs a Secret Service (scripts/test provides one)";
    const ProcessRun run = runTessaro({});
    EXPECT_EQ(run.exitCode, 0) << run.stdErr.toStdString();
    EXPECT_TRUE(run.stdErr.contains("[Env] Chargé: .env.prod"));
}

TEST(TessaroProcess, AStartUpFailureIsReportedAndEndsWithAnErrorStatus) {
    // No reachable Secret Service: restoring the key fails, and start-up must say so.
    QProcessEnvironment broken;
    broken.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QStringLiteral("unix:path=/nonexistent/bus"));
    // Set to empty, since leaving it out would let the child inherit the test's display.
    broken.insert(QStringLiteral("DISPLAY"), QString());
    const ProcessRun run = runTessaro(broken);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.stdErr.contains("Tessaro: start-up failed: PlatformException("))
        << run.stdErr.toStdString();
}

} // namespace
