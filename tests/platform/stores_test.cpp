/*
 * Checks preferences kept in an INI file through QSettings, and credentials kept in memory or in
 * the system's Secret Service. The credential stores are asynchronous, so runSync completes each
 * operation before the next begins and a read sees the write before it. Throughout, an absent key
 * reads as nullopt, while a failing backend throws PlatformException.
 */
#include "platform/core/credential_store.h"
#include "platform/core/errors.h"
#include "tests/support/run_sync.h"
#include "tests/support/temp_preferences.h"

#include <QCoroTask>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

#include <gtest/gtest.h>

namespace {

TEST(PreferenceStore, KeepsTextsAndIntegersAcrossInstances) {
    TempPreferences prefs;
    prefs.store->setInt(QStringLiteral("schema"), 3);
    prefs.store->setString(QStringLiteral("employee_name"), QStringLiteral("Léa Martin"));

    platform::PreferenceStore reopened(std::make_unique<QSettings>(prefs.path, QSettings::IniFormat));
    EXPECT_EQ(reopened.getInt(QStringLiteral("schema")), 3);
    EXPECT_EQ(reopened.getString(QStringLiteral("employee_name")), QStringLiteral("Léa Martin"));
    // A text is not an integer, and a missing key is neither.
    EXPECT_EQ(reopened.getInt(QStringLiteral("employee_name")), std::nullopt);
    EXPECT_EQ(reopened.getString(QStringLiteral("absent")), std::nullopt);

    // Removed through the second store and looked up outside both, so the key itself must be gone.
    reopened.remove(QStringLiteral("schema"));
    EXPECT_FALSE(prefs.raw(QStringLiteral("schema")).isValid());
    // It holds the employee's name: this user's alone, whatever the umask, also after later saves.
    const auto ownerOnly =
        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser | QFileDevice::WriteUser;
    // Qt reports the owner's rights and the current user's rights as separate flags, so both pairs
    // are expected. Exact equality also fails on any group or other bit.
    EXPECT_EQ(QFileInfo(prefs.path).permissions(), ownerOnly);
    // Saving may put a new file in place of the old one, with permissions of its own, hence the
    // second check.
    prefs.store->setString(QStringLiteral("employee_name"), QStringLiteral("Léa"));
    EXPECT_EQ(QFileInfo(prefs.path).permissions(), ownerOnly);
}

TEST(PreferenceStore, AFailedWriteIsAPlatformError) {
    QTemporaryDir dir;
    // A folder where the settings file should be: nothing can be written there.
    const QString path = dir.filePath(QStringLiteral("preferences.ini"));
    ASSERT_TRUE(QDir().mkpath(path));
    platform::PreferenceStore store(std::make_unique<QSettings>(path, QSettings::IniFormat));
    // QSettings throws nothing itself and only records a status, so the store has to turn a failed
    // write into an exception before setInt returns.
    EXPECT_THROW(store.setInt(QStringLiteral("schema"), 1), platform::PlatformException);
}

TEST(MemoryCredentialStore, StoresAndFailsOnRequest) {
    platform::MemoryCredentialStore store;
    runSync(store.write(QStringLiteral("api_key"), QStringLiteral("k1")));
    EXPECT_EQ(runSync(store.read(QStringLiteral("api_key"))), QStringLiteral("k1"));
    runSync(store.remove(QStringLiteral("api_key")));
    // The key is already gone here; removing it again must complete without throwing.
    runSync(store.remove(QStringLiteral("api_key")));
    EXPECT_EQ(runSync(store.read(QStringLiteral("api_key"))), std::nullopt);

    // The key is absent at this point, so a normal read would give nullopt. The exception shows
    // that the requested failure comes first.
    store.failOn(platform::MemoryCredentialStore::Operation::Read, QStringLiteral("locked"));
    EXPECT_THROW(runSync(store.read(QStringLiteral("api_key"))), platform::PlatformException);
}

// Against the system's Secret Service. scripts/test provides a throwaway one and requires it.
TEST(KeychainCredentialStore, RoundTripThroughTheSecretService) {
    // A fresh name for each run keeps its entries apart from those of other runs, and makes the
    // first read find nothing.
    const QString service =
        QStringLiteral("TessaroTest-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    platform::KeychainCredentialStore store(service);
    std::optional<QString> absent;
    // The first read doubles as a probe for the service. Its failure skips the test, or fails it
    // when the environment requires a keyring; an exception from a later call is not caught and
    // fails the test.
    try {
        absent = runSync(store.read(QStringLiteral("api_key")));
    } catch (const platform::PlatformException& error) {
        if (qEnvironmentVariableIsSet("TESSARO_REQUIRE_KEYRING"))
            FAIL() << "no Secret Service: " << error.what();
        GTEST_SKIP() << "no Secret Service here: " << error.what();
    }
    EXPECT_EQ(absent, std::nullopt);

    // The accented letter checks that text outside ASCII survives the round trip.
    runSync(store.write(QStringLiteral("api_key"), QStringLiteral("secret-é-1")));
    EXPECT_EQ(runSync(store.read(QStringLiteral("api_key"))), QStringLiteral("secret-é-1"));
    // A second write under the same key must replace the first value.
    runSync(store.write(QStringLiteral("api_key"), QStringLiteral("secret-2")));
    EXPECT_EQ(runSync(store.read(QStringLiteral("api_key"))), QStringLiteral("secret-2"));
    runSync(store.remove(QStringLiteral("api_key")));
    EXPECT_EQ(runSync(store.read(QStringLiteral("api_key"))), std::nullopt);
    // Deleting what is not there is no error.
    EXPECT_NO_THROW(runSync(store.remove(QStringLiteral("api_key"))));
}

} // namespace
