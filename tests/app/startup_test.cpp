/*
 * Runs the complete start-up sequence against the preferences and credentials of AppServices, with
 * an environment file written for the case, and then looks at what it left behind: log lines,
 * registered services and the stored schema version. Whatever start-up is to find, or to fail on,
 * must be in place before runStartup is called. In the refusal cases the exception's type tells
 * which step stopped, and a missing service or schema version shows that later steps did not run.
 * The last case loads the compiled-in environment file instead of a written one.
 */
#include "app/domain/services/api_service.h"
#include "app/interface/features/auth/controllers/auth_controller.h"
#include "app/interface/startup.h"
#include "tests/support/app_services.h"
#include "tests/support/files.h"
#include "tests/support/log_capture.h"
#include "tests/support/run_sync.h"
#include "tests/support/wait.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// A failed write is recorded but the path is still returned, since gtest's ASSERT macros need a
// function returning void. The caller must keep dir alive until start-up has read the file,
// because QTemporaryDir deletes its contents when destroyed.
QString writeEnv(const QTemporaryDir& dir, const QByteArray& content) {
    const QString path = dir.filePath(QStringLiteral(".env.prod"));
    EXPECT_TRUE(writeFile(path, content));
    return path;
}

TEST(Startup, RunsEveryStepInOrderAndRegistersTheServices) {
    AppServices services;
    // The name and the key are stored before start-up runs, so the checks at the end show that it
    // picked them up.
    services.prefs.store->setString(QStringLiteral("employee_name"), QStringLiteral("Léa"));
    runSync(services.credentials->write(QStringLiteral("api_key"), QStringLiteral("k-1")));
    QTemporaryDir dir;
    LogCapture log;

    runSync(tessaro::runStartup(writeEnv(dir, "TESSARO_API_URL=https://data.example:9000/api\n")));

    // Fatal on purpose: with fewer than two lines the indexing below would run past the end of the
    // list.
    ASSERT_GE(log.lines().size(), 2);
    EXPECT_EQ(log.lines()[0], QStringLiteral("[Env] Chargé: .env.prod"));
    EXPECT_TRUE(log.lines()[1].startsWith(QStringLiteral("\U0001F4E6 [Migration] tessaro: v0")));
    auto& registry = platform::ServiceRegistry::instance();
    auto& api = registry.get<tessaro::ApiService>();
    EXPECT_EQ(api.baseUrl(), QStringLiteral("https://data.example:9000/api"));
    EXPECT_TRUE(api.hasApiKey());
    auto& auth = registry.get<tessaro::AuthController>();
    // The name may reach the controller after runStartup has returned, so it is polled for and not
    // compared at once.
    EXPECT_TRUE(waitUntil([&] { return auth.employeeName.get() == QStringLiteral("Léa"); }));
}

TEST(Startup, AFileWithoutTheDataServerKeyUsesTheDefaultAddress) {
    AppServices services;
    QTemporaryDir dir;
    // The file exists and parses; only the data server's key is absent. That is accepted and gives
    // the default address, unlike a missing file, which stops start-up.
    runSync(tessaro::runStartup(writeEnv(dir, "KVR_BASE_URL=http://127.0.0.1:7001\n")));
    EXPECT_EQ(platform::ServiceRegistry::instance().get<tessaro::ApiService>().baseUrl(),
              QStringLiteral("http://localhost:7005/api"));
}

// The API key and the claim token never travel in the clear beyond this computer: an http://
// address elsewhere stops start-up, naming its key, before any migration.
TEST(Startup, APlainHttpAddressBeyondThisComputerStopsStartUp) {
    const struct {
        const char* env;
        const char* refusedKey; // nullptr: accepted
    } cases[] = {
        {"TESSARO_API_URL=http://data.example/api\n", "TESSARO_API_URL"},
        {"TESSARO_API_URL=http://10.0.0.5:7005/api\n", "TESSARO_API_URL"},
        {"KVR_BASE_URL=http://pairing.example\n", "KVR_BASE_URL"},
        {"TESSARO_API_URL=ftp://127.0.0.1/api\n", "TESSARO_API_URL"},
        {"TESSARO_API_URL=https://data.example/api\nKVR_BASE_URL=https://pairing.example\n", nullptr},
        {"TESSARO_API_URL=http://127.0.0.1:7005/api\nKVR_BASE_URL=http://localhost:7001\n", nullptr},
        {"TESSARO_API_URL=http://[::1]:7005/api\n", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.env);
        // The checks below query a process-wide registry and a stored version, so each row gets
        // its own services and does not share the previous row's.
        AppServices services;
        QTemporaryDir dir;
        if (!c.refusedKey) {
            runSync(tessaro::runStartup(writeEnv(dir, c.env)));
            EXPECT_TRUE(platform::ServiceRegistry::instance().isRegistered<tessaro::ApiService>());
            continue;
        }
        try {
            runSync(tessaro::runStartup(writeEnv(dir, c.env)));
            // ADD_FAILURE does not leave the block, so after an unexpected start the two checks
            // below still run and show how far it went.
            ADD_FAILURE() << "started";
        } catch (const platform::EnvFileException& error) {
            // The message has to begin with the name of the refused key, so the user learns which
            // entry of the file to change. An exception of another type is not caught here and
            // fails the test.
            EXPECT_TRUE(error.toString().startsWith(QString::fromLatin1(c.refusedKey))) << error.what();
        }
        EXPECT_FALSE(services.prefs.raw(QStringLiteral("tessaro_data_schema_version")).isValid());
        EXPECT_FALSE(platform::ServiceRegistry::instance().isRegistered<tessaro::ApiService>());
    }
}

TEST(Startup, AMissingEnvironmentFileStopsBeforeAnyMigration) {
    AppServices services;
    QTemporaryDir dir;
    EXPECT_THROW(runSync(tessaro::runStartup(dir.filePath(QStringLiteral(".env.prod")))),
                 platform::EnvFileException);
    // A migration records the schema version, so its absence shows that none ran.
    EXPECT_FALSE(services.prefs.raw(QStringLiteral("tessaro_data_schema_version")).isValid());
    EXPECT_FALSE(platform::ServiceRegistry::instance().isRegistered<tessaro::ApiService>());
}

TEST(Startup, ACredentialStoreFailureStopsStartUpWithThatError) {
    AppServices services;
    // The failure is armed before start-up, and the environment file below holds one harmless
    // entry, so the exception can only come from reading the credentials and not from the file.
    services.credentials->failOn(platform::MemoryCredentialStore::Operation::Read, QStringLiteral("locked"));
    QTemporaryDir dir;
    EXPECT_THROW(runSync(tessaro::runStartup(writeEnv(dir, "A=1\n"))), platform::PlatformException);
    EXPECT_FALSE(platform::ServiceRegistry::instance().isRegistered<tessaro::AuthController>());
}

TEST(Startup, TheShippedEnvironmentFileIsCompiledIn) {
    // load and value are static and share process-wide state: value answers from what was loaded
    // last, so the resource has to be loaded first.
    platform::EnvSettings::load(tessaro::kEnvResource);
    EXPECT_EQ(platform::EnvSettings::value(QStringLiteral("TESSARO_API_URL")),
              QStringLiteral("http://localhost:7005/api"));
    EXPECT_EQ(platform::EnvSettings::value(QStringLiteral("KVR_BASE_URL")),
              QStringLiteral("http://127.0.0.1:7001"));
}

} // namespace
