#include "app/interface/app.h"
#include "app/interface/startup.h"
#include "platform/core/env_file.h"
#include "platform/core/language.h"
#include "platform/widgets/router.h"
#include "tests/support/accessibility_audit.h"
#include "tests/support/app_services.h"
#include "tests/support/run_sync.h"
#include "tests/support/wait.h"

#include <QApplication>
#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;

enum class Screen { Pairing, DashboardHome, About };

struct Case {
    Screen screen;
    const char* language;
    QSize size;
};

std::string caseName(const testing::TestParamInfo<Case>& info) {
    const char* screens[] = {"Pairing", "DashboardHome", "About"};
    return std::string(screens[int(info.param.screen)]) + "_" + info.param.language + "_" +
           std::to_string(info.param.size.width()) + "x" + std::to_string(info.param.size.height());
}

// The real application window on one screen, in one language and at one size.
struct ShownScreen {
    AppServices services;
    std::unique_ptr<tessaro::TessaroApp> app;

    explicit ShownScreen(const Case& c) {
        // Activation fails at once against a port where nothing listens: the failure view with Retry.
        platform::EnvSettings::set({{QStringLiteral("KVR_BASE_URL"), QStringLiteral("http://127.0.0.1:1")}});
        if (c.screen != Screen::Pairing)
            runSync(services.credentials->write(QStringLiteral("api_key"), QStringLiteral("k-1")));
        runSync(tessaro::_initializeServices());
        app = std::make_unique<tessaro::TessaroApp>(1ms);
        // After the application, which takes the system's language first.
        platform::LanguageSelection::instance().update({QString::fromLatin1(c.language)});
        app->show();
        app->window()->resize(c.size);
        // A real window server makes it active on request; offscreen it is made so.
        app->window()->activateWindow();
        QApplication::setActiveWindow(app->window());
        const QString route =
            c.screen == Screen::Pairing ? QStringLiteral("/pairing") : QStringLiteral("/dashboard");
        waitUntil([&] { return app->router().stack() == QStringList{route}; });
        if (c.screen == Screen::Pairing)
            waitUntil(
                [&] { return app->window()->findChild<QWidget*>(QStringLiteral("retryButton")) != nullptr; });
        if (c.screen == Screen::About)
            QTest::mouseClick(app->window()->findChild<QWidget*>(QStringLiteral("navItemAbout")),
                              Qt::LeftButton);
        // September has the longest month name in both languages.
        if (c.screen == Screen::DashboardHome) {
            auto* month = app->window()->findChild<QLabel*>(QStringLiteral("monthText"));
            for (int step = 0; step < 12 && !month->text().startsWith(QStringLiteral("Sept")); ++step)
                QTest::mouseClick(app->window()->findChild<QWidget*>(QStringLiteral("previousMonthButton")),
                                  Qt::LeftButton);
        }
        waitUntil([] { return false; }, 50); // layouts settle
    }
    ~ShownScreen() {
        app.reset();
        platform::LanguageSelection::instance().update({QStringLiteral("en")});
    }
};

class ScreenAudit : public testing::TestWithParam<Case> {};

TEST_P(ScreenAudit, NothingCutUnnamedGlyphNamedOrOutOfTabsReach) {
    ShownScreen shown(GetParam());
    ASSERT_TRUE(QTest::qWaitForWindowActive(shown.app->window()));
    if (GetParam().screen == Screen::DashboardHome) {
        const QString month = shown.app->window()->findChild<QLabel*>(QStringLiteral("monthText"))->text();
        EXPECT_TRUE(
            month.startsWith(QLatin1String(GetParam().language) == u"fr" ? u"Septembre " : u"September "))
            << month.toStdString();
    }
    const QStringList findings = auditAccessibility(shown.app->window());
    EXPECT_TRUE(findings.isEmpty()) << findings.join(QLatin1Char('\n')).toStdString();
}

std::vector<Case> allCases() {
    std::vector<Case> cases;
    for (const Screen screen : {Screen::Pairing, Screen::DashboardHome, Screen::About})
        for (const char* language : {"en", "fr"})
            for (const QSize size : {QSize(1280, 800), QSize(800, 560)})
                cases.push_back({screen, language, size});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Screens, ScreenAudit, testing::ValuesIn(allCases()), caseName);

// Tab goes down the sidebar first, then into the section.
TEST(KeyboardOrder, SidebarTopToBottomThenTheSection) {
    ShownScreen shown({Screen::DashboardHome, "en", QSize(1280, 800)});
    ASSERT_TRUE(QTest::qWaitForWindowActive(shown.app->window()));
    QStringList names;
    bool inSection = false;
    bool sidebarAfterSection = false;
    QWidget* sidebar = shown.app->window()->findChild<QWidget*>(QStringLiteral("sidebar"));
    for (QWidget* widget : tabOrder(shown.app->window())) {
        const bool inSidebar = sidebar->isAncestorOf(widget);
        if (inSidebar)
            names.append(widget->objectName());
        sidebarAfterSection |= inSection && inSidebar;
        inSection |= !inSidebar;
    }
    // Shown at September, before the current month: both chevrons are enabled.
    EXPECT_EQ(names.join(u' ').toStdString(),
              QStringList({"hideMenuButton", "navItemHome", "navItemConsumption", "navItemByMachineType",
                           "navItemByOperator", "previousMonthButton", "nextMonthButton", "navItemAbout",
                           "logoutItem"})
                  .join(u' ')
                  .toStdString());
    EXPECT_TRUE(inSection);
    EXPECT_FALSE(sidebarAfterSection);
}

} // namespace
