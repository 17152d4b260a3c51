/*
 * Runs the application frame with a short splash pause and checks which route the splash gives way
 * to: /dashboard for a stored key with text in it, /pairing for an empty or absent one. Frame
 * reads the key and registers the ApiService before it builds the app, whereas the start-up test
 * opens the app first and lets _initializeServices() catch up. Route changes come through the
 * event loop, so the tests poll the router's stack with waitUntil.
 */
#include "app/domain/services/api_service.h"
#include "app/interface/app.h"
#include "app/interface/features/auth/controllers/pairing_controller.h"
#include "app/interface/startup.h"
#include "platform/widgets/router.h"
#include "tests/support/app_services.h"
#include "tests/support/run_sync.h"
#include "tests/support/wait.h"

#include <QLabel>
#include <QWidget>

#include <gtest/gtest.h>

#include <ostream>

namespace {

using namespace std::chrono_literals;

// The frame over a data server client whose stored key is the one given (absent: none).
struct Frame {
    AppServices services;
    platform::HttpClient http;
    std::shared_ptr<tessaro::ApiService> api =
        std::make_shared<tessaro::ApiService>(*services.credentials, *services.settings, http);
    // Declared last so that the app is destroyed first, while the api and the stores still exist.
    std::unique_ptr<tessaro::TessaroApp> app;

    explicit Frame(std::optional<QString> storedKey) {
        // With nullopt no entry is written at all, whereas an empty string writes an entry with
        // empty text; the two are separate cases below.
        if (storedKey)
            runSync(services.credentials->write(QStringLiteral("api_key"), *storedKey));
        runSync(api->init());
        // The app is given nothing but the pause, so the api has to reach it through the registry.
        platform::ServiceRegistry::instance().registerInstance<tessaro::ApiService>(api);
        app = std::make_unique<tessaro::TessaroApp>(30ms);
        app->show();
    }
    QStringList stack() const { return app->router().stack(); }
};

struct SplashCase {
    std::optional<QString> key;
    const char* route;
};

// GoogleTest finds this by its name and parameter type and uses it to describe the case in its
// output.
void PrintTo(const SplashCase& c, std::ostream* os) {
    *os << (c.key ? (c.key->isEmpty() ? "empty key" : "key") : "no key");
}

class SplashRouting : public ::testing::TestWithParam<SplashCase> {};

TEST_P(SplashRouting, LeavesTheSplashForTheRouteTheKeyDecides) {
    Frame frame(GetParam().key);
    EXPECT_EQ(frame.app->window()->windowTitle(), QStringLiteral("Tessaro"));
    EXPECT_EQ(frame.stack(), QStringList{QStringLiteral("/")});
    EXPECT_NE(frame.app->window()->findChild<QLabel*>(QStringLiteral("productName")), nullptr);

    // Waits for any change, not for the expected route, so a wrong route fails the next check by
    // name instead of running out the time.
    ASSERT_TRUE(waitUntil([&] { return frame.stack() != QStringList{QStringLiteral("/")}; }));
    // The route replaced the whole stack: there is no way back to the splash.
    EXPECT_EQ(frame.stack(), QStringList{QString::fromUtf8(GetParam().route)});
    // The splash's widgets may go a little later than its entry in the stack.
    EXPECT_TRUE(waitUntil(
        [&] { return frame.app->window()->findChild<QLabel*>(QStringLiteral("productName")) == nullptr; }));
}

INSTANTIATE_TEST_SUITE_P(StoredKey, SplashRouting,
                         ::testing::Values(SplashCase{std::nullopt, "/pairing"},
                                           SplashCase{QStringLiteral("any-key"), "/dashboard"},
                                           SplashCase{QString(), "/pairing"}));

TEST(AppFrame, TheDecisionUsesTheKeyAsItWasWhenTheSplashOpened) {
    Frame frame(std::nullopt);
    // The key arrives after the splash has opened and before it decides, and the route is still
    // /pairing.
    runSync(frame.api->setApiKey(QStringLiteral("late")));
    ASSERT_TRUE(waitUntil([&] { return frame.stack() != QStringList{QStringLiteral("/")}; }));
    EXPECT_EQ(frame.stack(), QStringList{QStringLiteral("/pairing")});
}

// The window shows its splash while start-up still reads the key: the splash waits for it, past
// its pause, and then decides with the key read.
TEST(AppFrame, TheSplashWaitsForStartUpToReadTheKey) {
    AppServices services;
    platform::HttpClient http;
    // Must come before the app is built, so that the splash finds start-up unfinished.
    tessaro::servicesReady().set(false);
    tessaro::TessaroApp app(30ms);
    app.show();
    // 150 ms is five times the 30 ms pause, so it is no longer the pause that holds the splash.
    EXPECT_TRUE(stillHolds([&] { return app.router().stack() == QStringList{QStringLiteral("/")}; }, 150));

    runSync(services.credentials->write(QStringLiteral("api_key"), QStringLiteral("read-late")));
    runSync(tessaro::_initializeServices());
    EXPECT_TRUE(tessaro::servicesReady().get());
    ASSERT_TRUE(waitUntil([&] { return app.router().stack() != QStringList{QStringLiteral("/")}; }));
    EXPECT_EQ(app.router().stack(), QStringList{QStringLiteral("/dashboard")});
}

TEST(AppFrame, ThePairingControllerLivesWithItsRoute) {
    Frame frame(std::nullopt);
    auto& registry = platform::ServiceRegistry::instance();
    ASSERT_TRUE(waitUntil([&] { return frame.stack() == QStringList{QStringLiteral("/pairing")}; }));
    ASSERT_TRUE(registry.isAlive<tessaro::PairingController>());
    // A weak pointer, since a shared one would itself keep the controller alive and the expiry
    // below would never come.
    std::weak_ptr<tessaro::PairingController> first = registry.share<tessaro::PairingController>();

    frame.app->router().replaceAll(QStringLiteral("/dashboard"));
    // The registry lets go at once, while the object itself may live until the event loop has
    // turned, hence the wait on the next line.
    EXPECT_FALSE(registry.isAlive<tessaro::PairingController>());
    EXPECT_TRUE(waitUntil([&] { return first.expired(); }));

    // After a logout the route is entered anew, with a fresh controller.
    frame.app->router().replaceAll(QStringLiteral("/pairing"));
    ASSERT_TRUE(registry.isAlive<tessaro::PairingController>());
    EXPECT_TRUE(first.expired());
}

} // namespace
