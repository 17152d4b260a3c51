#include "app/domain/services/api_service.h"
#include "app/interface/app.h"
#include "app/interface/features/analyses/analysis_section.h"
#include "app/interface/features/auth/controllers/auth_controller.h"
#include "app/interface/features/auth/controllers/pairing_controller.h"
#include "app/interface/features/dashboard/dashboard_section.h"
#include "app/interface/startup.h"
#include "platform/core/credential_store.h"
#include "platform/core/file_cache.h"
#include "platform/widgets/router.h"
#include "tests/support/app_services.h"
#include "tests/support/files.h"
#include "tests/support/run_sync.h"
#include "tests/support/running_devserver.h"
#include "tests/support/wait.h"

#include <QDir>
#include <QLabel>
#include <QTest>
#include <QUuid>

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;

// The whole activation as a user and an administrator live it: Tessaro opens its activation
// screen against tessaro-devserver, the administrator approves the code shown on screen with the
// devserver's command, and Tessaro lands on the dashboard with its key in the system's Secret
// Service.
TEST(ActivationEndToEnd, ApprovedCodeOpensTheDashboardWithTheKeyInTheSecretService) {
    RunningDevserver server;
    AppServices services;
    auto keychain = std::make_shared<platform::KeychainCredentialStore>(
        QStringLiteral("TessaroTest-") + QUuid::createUuid().toString(QUuid::WithoutBraces));
    try {
        runSync(keychain->read(QStringLiteral("api_key")));
    } catch (const platform::PlatformException& error) {
        if (qEnvironmentVariableIsSet("TESSARO_REQUIRE_KEYRING"))
            FAIL() << "no Secret Service: " << error.what();
        GTEST_SKIP() << "no Secret Service here: " << error.what();
    }
    auto& registry = platform::ServiceRegistry::instance();
    registry.registerInstance<platform::CredentialStore>(keychain);
    platform::EnvSettings::set({{QStringLiteral("KVR_BASE_URL"), server.pairingUrl()},
                                {QStringLiteral("TESSARO_API_URL"), server.apiUrl()}});
    runSync(tessaro::_initializeServices());
    tessaro::TessaroApp app(1ms);
    // Polls a little faster than the product, so the test does not wait 2.5 s for the next one.
    registry.registerForRoute<tessaro::PairingController>(QStringLiteral("/pairing"), [] {
        return std::make_shared<tessaro::PairingController>(
            platform::ServiceRegistry::instance().get<platform::HttpClient>(),
            morvel::PairingService::Clock{}, 200ms);
    });
    app.show();

    QString shownCode;
    ASSERT_TRUE(waitUntil(
        [&] {
            auto* code = app.window()->findChild<QLabel*>(QStringLiteral("pairingCode"));
            shownCode = code ? code->text() : QString();
            return !shownCode.isEmpty();
        },
        10000));
    EXPECT_EQ(shownCode.size(), 7) << shownCode.toStdString(); // "ABC DEF"
    EXPECT_EQ(server.admin(QStringLiteral("approve"), shownCode), 0);

    ASSERT_TRUE(
        waitUntil([&] { return app.router().stack() == QStringList{QStringLiteral("/dashboard")}; }, 10000));
    const std::optional<QString> stored = runSync(keychain->read(QStringLiteral("api_key")));
    ASSERT_TRUE(stored.has_value());
    EXPECT_TRUE(stored->startsWith(QStringLiteral("tsk_")));
    // The data server accepts the key that activation brought.
    EXPECT_EQ(runSync(registry.get<tessaro::ApiService>().getCategories()).size(), 6);

    // The months kept for offline use hold the server's figures and nothing of the session: not the
    // key, not the employee's name.
    const QString employee = registry.get<tessaro::AuthController>().employeeName.get();
    ASSERT_FALSE(employee.isEmpty());
    for (const tessaro::DashboardSection section :
         {tessaro::DashboardSection::Consumption, tessaro::DashboardSection::ByMachineType,
          tessaro::DashboardSection::ByOperator}) {
        QTest::mouseClick(
            app.window()->findChild<QWidget*>(QStringLiteral("navItem") + tessaro::sectionKey(section)),
            Qt::LeftButton);
        ASSERT_TRUE(waitUntil(
            [&] {
                for (auto* shown : app.window()->findChildren<tessaro::AnalysisSection*>())
                    if (!shown->isHidden() &&
                        !std::holds_alternative<tessaro::monthState::Loading>(shown->state()))
                        return true;
                return false;
            },
            20000));
    }
    auto& cache = registry.get<platform::FileCache>();
    cache.waitForDone();
    const QFileInfoList kept = QDir(cache.folder()).entryInfoList(QDir::Files | QDir::Hidden);
    EXPECT_EQ(kept.size(), 5); // three months, the categories and the items
    for (const QFileInfo& file : kept) {
        const QByteArray bytes = readFile(file.filePath());
        EXPECT_FALSE(bytes.isEmpty()) << file.fileName().toStdString();
        EXPECT_FALSE(bytes.contains(stored->toUtf8())) << file.fileName().toStdString();
        EXPECT_FALSE(bytes.contains(employee.toUtf8())) << file.fileName().toStdString();
        EXPECT_FALSE(file.fileName().contains(employee) || file.fileName().contains(*stored));
    }

    runSync(keychain->remove(QStringLiteral("api_key")));
}

} // namespace
