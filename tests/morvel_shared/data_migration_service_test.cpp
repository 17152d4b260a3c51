/*
 * Exercises a versioned migration runner whose steps are coroutines, with temporary preferences
 * holding the version reached and an in-memory credential store standing in for the real one. The
 * stored version works as an index into the list of steps: steps below it are skipped, and each
 * one that completes moves it up by one. Some tests run the application's own list through a
 * shared helper, others a made-up "demo" list whose steps record their names. Each test builds its
 * own preferences, so no version carries over from one to the next.
 */
#include "app/interface/startup.h"
#include "morvel_shared/src/utils/data_migration_service.h"
#include "platform/core/credential_store.h"
#include "tests/support/log_capture.h"
#include "tests/support/run_sync.h"
#include "tests/support/temp_preferences.h"

#include <gtest/gtest.h>

namespace {

// The runner's prefix joined to a fixed suffix; the "demo" runs below store theirs under the same
// suffix, so each prefix counts its versions separately.
const QString kVersionKey = QStringLiteral("tessaro_data_schema_version");

QCoro::Task<> migrate(TempPreferences& prefs, platform::CredentialStore& credentials) {
    return morvel::DataMigrationService::run(*prefs.store, QStringLiteral("tessaro"),
                                             tessaro::tessaroMigrations(credentials));
}

TEST(DataMigrationService, FirstStartRunsMigrationZeroWithThreeLogLines) {
    TempPreferences prefs;
    platform::MemoryCredentialStore credentials;
    // Written before the run so that its absence afterwards proves the step removed it.
    runSync(credentials.write(QStringLiteral("quillon_credentials"), QStringLiteral("old")));
    LogCapture log;

    runSync(migrate(prefs, credentials));

    EXPECT_EQ(log.lines(),
              (QStringList{
                  QStringLiteral("\U0001F4E6 [Migration] tessaro: v0 \u2192 v1 (1 migration(s))"),
                  QStringLiteral("\U0001F4E6 [Migration] tessaro: exécution v0 \u2192 v1"),
                  QStringLiteral("\U0001F4E6 [Migration] tessaro: terminé (v1)"),
              }));
    EXPECT_FALSE(credentials.entries().contains(QStringLiteral("quillon_credentials")));
    EXPECT_EQ(prefs.store->getInt(kVersionKey), 1);
}

TEST(DataMigrationService, UpToDateOrNewerDataRunsNothing) {
    // The application's list has one step, so 1 is exactly up to date and 3 is ahead of it;
    // neither may be lowered or rewritten to 1.
    for (const int stored : {1, 3}) {
        TempPreferences prefs;
        prefs.store->setInt(kVersionKey, stored);
        platform::MemoryCredentialStore credentials;
        LogCapture log;

        runSync(migrate(prefs, credentials));

        EXPECT_TRUE(log.lines().isEmpty()) << stored;
        // Zero accesses shows that building the list of steps does not touch the store; only
        // running a step does.
        EXPECT_EQ(credentials.accessCount(), 0) << stored;
        EXPECT_EQ(prefs.store->getInt(kVersionKey), stored);
    }
}

TEST(DataMigrationService, AStoreErrorInMigrationZeroStillCountsAsDone) {
    TempPreferences prefs;
    platform::MemoryCredentialStore credentials;
    // The failure is swallowed inside the step itself, unlike the exception in the next test, so
    // the version still advances to 1.
    credentials.failOn(platform::MemoryCredentialStore::Operation::Remove, QStringLiteral("keyring locked"));

    runSync(migrate(prefs, credentials));
    EXPECT_EQ(prefs.store->getInt(kVersionKey), 1);
}

TEST(DataMigrationService, AnotherErrorPassesOutAndKeepsTheVersionOfTheStepsDone) {
    TempPreferences prefs;
    QStringList ran;
    // Records the name before it can throw, so a failed step also appears in the list of those
    // run.
    const auto step = [&ran](QString name, bool fail) -> morvel::Migration {
        return [&ran, name, fail]() -> QCoro::Task<> {
            ran << name;
            if (fail)
                throw std::runtime_error("disk full");
            // Makes the lambda a coroutine even on the throwing path, so the exception reaches the
            // runner through the awaited task.
            co_return;
        };
    };
    LogCapture log;
    EXPECT_THROW(runSync(morvel::DataMigrationService::run(*prefs.store, QStringLiteral("demo"),
                                                           {step(QStringLiteral("a"), false),
                                                            step(QStringLiteral("b"), true),
                                                            step(QStringLiteral("c"), false)})),
                 std::runtime_error);
    EXPECT_EQ(ran, (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
    // Step a moved the version from 0 to 1; b threw before it could become 2, and c was never
    // reached.
    EXPECT_EQ(prefs.store->getInt(QStringLiteral("demo_data_schema_version")), 1);
    EXPECT_FALSE(log.lines().last().contains(QStringLiteral("terminé")));

    // The next start runs the failed step again, and the one after it.
    ran.clear();
    runSync(
        morvel::DataMigrationService::run(*prefs.store, QStringLiteral("demo"),
                                          {step(QStringLiteral("a"), false), step(QStringLiteral("b"), false),
                                           step(QStringLiteral("c"), false)}));
    // Starting from version 1, a is skipped, b takes it to 2 and c to 3.
    EXPECT_EQ(ran, (QStringList{QStringLiteral("b"), QStringLiteral("c")}));
    EXPECT_EQ(prefs.store->getInt(QStringLiteral("demo_data_schema_version")), 3);
}

TEST(DataMigrationService, AnEmptyListTouchesNothing) {
    TempPreferences prefs;
    LogCapture log;
    runSync(morvel::DataMigrationService::run(*prefs.store, QStringLiteral("tessaro"), {}));
    EXPECT_TRUE(log.lines().isEmpty());
    // Checks the raw value because even a stored 0 would count as a write.
    EXPECT_FALSE(prefs.raw(kVersionKey).isValid());
}

} // namespace

namespace {

// A version below 0 was never written by us: start-up goes on as on a fresh installation, every
// step running once more, and says so.
TEST(DataMigrationService, ANegativeStoredVersionRunsEveryStepAgain) {
    TempPreferences prefs;
    prefs.store->setInt(QStringLiteral("demo_data_schema_version"), -3);
    QStringList ran;
    const auto step = [&ran](QString name) -> morvel::Migration {
        return [&ran, name]() -> QCoro::Task<> {
            ran << name;
            co_return;
        };
    };
    LogCapture log;
    runSync(morvel::DataMigrationService::run(*prefs.store, QStringLiteral("demo"),
                                              {step(QStringLiteral("a")), step(QStringLiteral("b"))}));
    EXPECT_EQ(ran, (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
    // Counting restarts from 0, so two steps end at 2 rather than at -3 + 2 = -1.
    EXPECT_EQ(prefs.store->getInt(QStringLiteral("demo_data_schema_version")), 2);
    ASSERT_FALSE(log.lines().isEmpty());
    EXPECT_TRUE(log.lines().first().contains(QStringLiteral("-3"))) << log.lines().first().toStdString();
}

} // namespace
