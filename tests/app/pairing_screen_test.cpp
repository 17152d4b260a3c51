/*
 * Checks the pairing screen: first its static text and colour helpers with plain values, then a
 * live screen fed by a scripted HTTP server. CountdownScreen scripts the answers, sets the base
 * URL, registers the controller and only then shows the screen, since the session starts without
 * further prompting. The tests move the clock through the now field and poll with waitUntil()
 * until the labels agree.
 */
#include "app/interface/features/auth/controllers/pairing_controller.h"
#include "app/interface/features/auth/screens/pairing_screen.h"
#include "app/interface/theme/app_theme.h"
#include "app/interface/theme/theme_mode.h"
#include "tests/support/app_services.h"
#include "tests/support/fixture_server.h"
#include "tests/support/wait.h"

#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;
using tessaro::PairingScreen;

TEST(PairingScreenText, GroupsSixCharacterCodesOnly) {
    const std::pair<const char*, const char*> cases[] = {
        {"ABC123", "ABC 123"}, {"ABCD1234", "ABCD1234"}, {"ABC12", "ABC12"}, {"", ""}};
    for (const auto& [code, shown] : cases)
        EXPECT_EQ(PairingScreen::_formatCode(QString::fromLatin1(code)), QString::fromLatin1(shown)) << code;
}

TEST(PairingScreenText, CountdownReadsMinutesAndTwoDigitSecondsAndTurnsRedBelowThirty) {
    // 125 s is 2 minutes and 5 seconds, padded to 2:05. The red limit is exclusive: 30 is not yet
    // red, 29 is.
    const struct {
        int seconds;
        const char* text;
        bool red;
    } cases[] = {{305, "5:05", false}, {125, "2:05", false}, {60, "1:00", false}, {30, "0:30", false},
                 {29, "0:29", true},   {59, "0:59", false},  {0, "0:00", true}};
    for (const auto& c : cases) {
        EXPECT_EQ(PairingScreen::formatCountdown(c.seconds), QString::fromLatin1(c.text)) << c.seconds;
        EXPECT_EQ(PairingScreen::countdownColor(c.seconds) == QColor(0xF4, 0x43, 0x36), c.red) << c.seconds;
    }
}

// The screen over a controller whose session expires at 10:02:05, with a clock the test moves.
struct CountdownScreen {
    FixtureServer server; // outlives the client in the services, whose open connections it would wait for
    AppServices services;
    QDateTime now = QDateTime(QDate(2031, 5, 1), QTime(10, 0), Qt::UTC);
    std::unique_ptr<PairingScreen> screen;

    CountdownScreen() {
        server.script(QStringLiteral("POST"), QStringLiteral("/api/v1/pairing/sessions/start"),
                      {201, R"({"session_id":"s","pairing_code":"QWE456","claim_token":"t",)"
                            R"("expires_at":"2031-05-01T10:02:05Z"})"});
        server.script(QStringLiteral("GET"), QStringLiteral("/api/v1/pairing/sessions/s/status"),
                      {200, R"({"status":"PENDING"})"});
        platform::EnvSettings::set({{QStringLiteral("KVR_BASE_URL"), server.baseUrl()}});
        // Built without a clock or poll interval of the test's own; the test's clock goes to the
        // screen alone.
        platform::ServiceRegistry::instance().registerLazy<tessaro::PairingController>([] {
            return std::make_shared<tessaro::PairingController>(
                platform::ServiceRegistry::instance().get<platform::HttpClient>());
        });
        // The clock reads now through this, so a changed s.now shows at a later refresh. As the
        // last member, the screen is destroyed before the clock and services it uses.
        screen = std::make_unique<PairingScreen>([this] { return now; }, 5ms);
        screen->show();
    }
    QLabel* countdown() const { return screen->findChild<QLabel*>(QStringLiteral("pairingCountdown")); }
    // False while the label does not exist yet, so a wait may call this from the start.
    bool shows(const char* text) const {
        return countdown() && countdown()->text() == QString::fromLatin1(text);
    }
    // The colour as drawn: the label's own style sheet applies when it is polished.
    QColor colour() const {
        // The label is not checked for null: call colour() only after shows() has been true.
        countdown()->ensurePolished();
        return countdown()->palette().color(QPalette::WindowText);
    }
};

TEST(PairingScreenCountdown, FollowsTheClockAndNeverGoesBelowZero) {
    CountdownScreen s;
    ASSERT_TRUE(waitUntil([&] { return s.shows("2:05"); }));
    EXPECT_EQ(s.colour(), QColor(0x9E, 0x9E, 0x9E));
    EXPECT_EQ(s.screen->remainingSeconds.get(), 125);

    s.now = s.now.addMSecs(1500); // 123.5 s left: whole seconds, toward zero
    ASSERT_TRUE(waitUntil([&] { return s.shows("2:03"); }));
    // 29.5 is cut to 29, below the red limit, so text and colour change together; rounded up it
    // would read 0:30 and stay grey.
    s.now = s.now.addMSecs(94'000); // 29.5 s left
    ASSERT_TRUE(waitUntil([&] { return s.shows("0:29"); }));
    EXPECT_EQ(s.colour(), QColor(0xF4, 0x43, 0x36));
    // This is 570.5 s past the expiry, yet the count stops at 0.
    s.now = s.now.addSecs(600);
    ASSERT_TRUE(waitUntil([&] { return s.shows("0:00"); }));
    EXPECT_EQ(s.colour(), QColor(0xF4, 0x43, 0x36));
    EXPECT_EQ(s.screen->remainingSeconds.get(), 0);
}

TEST(PairingScreenCountdown, TheCodeFollowsAThemeChangeWhileShown) {
    // false picks the light theme, true the dark one. mode is not handed to the screen, so the
    // change reaches it through shared theme state, which is why light is put back at the end.
    tessaro::ThemeMode mode;
    mode.applyTheme(false);
    CountdownScreen s;
    // An invalid colour stands for a missing label, so the wait goes on until there is one.
    const auto codeColour = [&] {
        auto* code = s.screen->findChild<QLabel*>(QStringLiteral("pairingCode"));
        if (!code)
            return QColor();
        code->ensurePolished();
        return code->palette().color(QPalette::WindowText);
    };
    ASSERT_TRUE(waitUntil([&] { return codeColour() == tessaro::AppTheme::lightTheme().scheme.primary; }));
    mode.applyTheme(true);
    EXPECT_TRUE(waitUntil([&] { return codeColour() == tessaro::AppTheme::darkTheme().scheme.primary; }));
    mode.applyTheme(false);
}

TEST(PairingScreenCountdown, TheSuccessViewHasNoButton) {
    CountdownScreen s;
    ASSERT_TRUE(waitUntil([&] { return s.shows("2:05"); }));
    auto& controller = platform::ServiceRegistry::instance().get<tessaro::PairingController>();
    controller.state.set(tessaro::PairingState::completed);
    // Once the code label is gone, the success view has replaced the waiting one; the lookups
    // below rely on that.
    ASSERT_TRUE(
        waitUntil([&] { return s.screen->findChild<QLabel*>(QStringLiteral("pairingCode")) == nullptr; }));
    EXPECT_EQ(s.screen->findChild<QLabel*>(QStringLiteral("pairingStatus"))->text(),
              QStringLiteral("Activation successful!"));
    EXPECT_NE(s.screen->findChild<QWidget*>(QStringLiteral("pairingSuccessIcon")), nullptr);
    EXPECT_TRUE(s.screen->findChildren<QPushButton*>().isEmpty());
}

} // namespace
