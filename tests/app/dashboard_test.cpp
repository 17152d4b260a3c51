/*
 * Clicks and types its way through the dashboard, the logout and the About section and checks what
 * the widgets show. Dashboard hosts the screen alone, with a date that tests can change; the
 * logout tests build the whole TessaroApp, because they follow the router to /pairing and look
 * into the stores; About hosts its section with clipboard and link functions that record what they
 * are given. _initializeServices() runs before the dashboard or the app is built. Widgets are
 * found by object name, so a name changed in the interface has to be changed here as well.
 */
#include "app/domain/services/api_service.h"
#include "app/interface/app.h"
#include "app/interface/features/about/about_content.h"
#include "app/interface/features/analyses/analysis_section.h"
#include "app/interface/features/analyses/section_kinds.h"
#include "app/interface/features/auth/controllers/auth_controller.h"
#include "app/interface/features/dashboard/dashboard_section.h"
#include "app/interface/features/dashboard/screens/dashboard_screen.h"
#include "app/interface/startup.h"
#include "app/interface/theme/app_theme.h"
#include "app/interface/theme/theme_mode.h"
#include "morvel_shared/src/about/contact.h"
#include "platform/core/language.h"
#include "platform/widgets/router.h"
#include "tests/support/app_services.h"
#include "tests/support/fixture_server.h"
#include "tests/support/run_sync.h"
#include "tests/support/wait.h"

#include <QApplication>
#include <QCoroFuture>
#include <QLabel>
#include <QPromise>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;
using tessaro::DashboardScreen;

// The dashboard alone in a shown window, with a date the test sets.
struct Dashboard {
    // The screen comes last, so it is destroyed before the date that its function reads.
    AppServices services;
    QDate today;
    std::unique_ptr<DashboardScreen> screen;

    explicit Dashboard(QDate date) : today(date) {
        runSync(tessaro::_initializeServices());
        // The screen gets a function, not a date, so a change to today reaches it while it is
        // open. The function holds this, so a Dashboard must stay where it was built.
        screen = std::make_unique<DashboardScreen>([this] { return today; });
        screen->resize(1280, 800);
        screen->show();
        QApplication::setActiveWindow(screen.get()); // shortcuts go to the active window
    }
    // Null when no widget has both the name and the type. The helpers below use the result
    // unchecked, so they need their widgets to exist.
    template <typename W = QWidget>
    W* find(const QString& name) const {
        return screen->findChild<W*>(name);
    }
    QString month() const { return find<QLabel>(QStringLiteral("monthText"))->text(); }
    bool canGoForward() const { return find<QToolButton>(QStringLiteral("nextMonthButton"))->isEnabled(); }
    // A simulated click on a disabled button does nothing, so a step past the current month would
    // leave the month as it is.
    void step(const char* button) const {
        QTest::mouseClick(find<QToolButton>(QString::fromLatin1(button)), Qt::LeftButton);
    }
    // A child counts as visible only when its parents are shown too, which is one reason why the
    // screen is really shown.
    bool sidebarShown() const { return find(QStringLiteral("sidebar"))->isVisible(); }
};

TEST(DashboardMonth, NeverGoesPastTheCurrentMonthAndCrossesYears) {
    Dashboard d(QDate(2025, 3, 14));
    EXPECT_EQ(d.month(), QStringLiteral("March 2025"));
    // The month on view is the one of today's date, so there is nowhere to go forward.
    EXPECT_FALSE(d.canGoForward());
    d.step("previousMonthButton");
    EXPECT_EQ(d.month(), QStringLiteral("February 2025"));
    EXPECT_TRUE(d.canGoForward());
    d.step("nextMonthButton");
    EXPECT_EQ(d.month(), QStringLiteral("March 2025"));
    EXPECT_FALSE(d.canGoForward());

    d.step("previousMonthButton");
    d.step("previousMonthButton");
    d.step("previousMonthButton"); // January 2025 → December 2024
    EXPECT_EQ(d.month(), QStringLiteral("December 2024"));
    // The label could be right with a wrong year behind it, so the stored year is checked as well.
    EXPECT_EQ(d.screen->selectedYear(), 2024);
    d.step("nextMonthButton");
    EXPECT_EQ(d.month(), QStringLiteral("January 2025"));
}

TEST(DashboardMonth, AWindowLeftOpenOverTheTurnOfAMonthCanStepIntoTheNewOne) {
    Dashboard d(QDate(2025, 3, 31));
    // Called directly because the button is off in the current month. The limit has to hold inside
    // the method too, and the month stays at March.
    d.screen->_nextMonth();
    EXPECT_EQ(d.month(), QStringLiteral("March 2025"));
    d.today = QDate(2025, 4, 1);
    // The same call now goes through: today is read anew on each step, and 1 April makes April the
    // current month.
    d.screen->_nextMonth();
    EXPECT_EQ(d.month(), QStringLiteral("April 2025"));
    EXPECT_EQ(d.screen->selectedMonth(), 4);
}

TEST(DashboardSidebar, ControlBTogglesFromInsideASectionAndKeepsSectionAndMonth) {
    Dashboard d(QDate(2025, 3, 14));
    QTest::mouseClick(d.find(QStringLiteral("navItemByMachineType")), Qt::LeftButton);
    d.step("previousMonthButton");
    // Kept to compare addresses later: the same pointer means that the section was not rebuilt, so
    // whatever it has loaded stays.
    auto* section = d.find<tessaro::AnalysisSection>(QStringLiteral("analysisSection"));
    ASSERT_NE(section, nullptr);
    const auto menu = [&] { return section->findChild<QToolButton*>(QStringLiteral("showMenuButton")); };
    // The screen's step back from March has to reach the section that is already open.
    EXPECT_EQ(section->_selectedMonth(), 2);
    EXPECT_EQ(section->_selectedYear(), 2025);
    EXPECT_FALSE(menu()->isVisible());

    // The key goes to a widget deep inside the section, which shows that the shortcut does not
    // depend on the focus being in the sidebar.
    QWidget* inside = d.find(QStringLiteral("refreshButton"));
    inside->setFocus();
    QTest::keyClick(inside, Qt::Key_B, Qt::ControlModifier);
    EXPECT_FALSE(d.sidebarShown());
    // The button to bring the sidebar back lives in the section, since the sidebar's own button
    // goes away with it.
    EXPECT_TRUE(menu()->isVisible());
    EXPECT_EQ(d.find(QStringLiteral("analysisSection")), section);

    // The section's own button shows the sidebar again.
    QTest::mouseClick(menu(), Qt::LeftButton);
    EXPECT_TRUE(d.sidebarShown());
    EXPECT_FALSE(menu()->isVisible());
    EXPECT_EQ(d.find(QStringLiteral("analysisSection")), section);
    EXPECT_EQ(d.month(), QStringLiteral("February 2025"));
    EXPECT_EQ(d.screen->selectedSection(), tessaro::DashboardSection::ByMachineType);
}

TEST(DashboardSidebar, AboutOffersItsMenuButtonOnlyWhileTheSidebarIsHidden) {
    Dashboard d(QDate(2025, 3, 14));
    QTest::mouseClick(d.find(QStringLiteral("navItemAbout")), Qt::LeftButton);
    // The menu button is looked for inside this widget, not in the whole screen, because other
    // sections use the same object name.
    QWidget* about = d.find(QStringLiteral("aboutContent"));
    ASSERT_NE(about, nullptr);
    auto* menu = about->findChild<QToolButton*>(QStringLiteral("showMenuButton"));
    EXPECT_FALSE(menu->isVisible());
    QTest::mouseClick(d.find<QToolButton>(QStringLiteral("hideMenuButton")), Qt::LeftButton);
    EXPECT_FALSE(d.sidebarShown());
    EXPECT_TRUE(menu->isVisible());
    QTest::mouseClick(menu, Qt::LeftButton);
    EXPECT_TRUE(d.sidebarShown());
    EXPECT_FALSE(menu->isVisible());

    // The page of the "/about" route has nothing to show a sidebar with.
    tessaro::AboutScreen page;
    // Without being shown, the button would count as invisible whatever the page had decided.
    page.show();
    EXPECT_FALSE(page.findChild<QToolButton*>(QStringLiteral("showMenuButton"))->isVisible());
    EXPECT_EQ(page.findChild<QLabel*>(QStringLiteral("sectionTitle"))->text(), QStringLiteral("About"));
}

TEST(DashboardSidebar, TheEmployeeRowAppearsOnlyWithAName) {
    Dashboard d(QDate(2025, 3, 14));
    EXPECT_FALSE(d.find(QStringLiteral("employeeRow"))->isVisible());
    auto& auth = platform::ServiceRegistry::instance().get<tessaro::AuthController>();
    // The row follows the controller's value at once, so there is nothing to wait for here.
    auth.employeeName.set(QStringLiteral("Camille Laurent"));
    EXPECT_TRUE(d.find(QStringLiteral("employeeRow"))->isVisible());
    EXPECT_EQ(d.find<QLabel>(QStringLiteral("employeeName"))->text(), QStringLiteral("Camille Laurent"));
    // An empty name hides the row again, just as if none had ever been set.
    auth.employeeName.set(QString());
    EXPECT_FALSE(d.find(QStringLiteral("employeeRow"))->isVisible());
}

TEST(DashboardHome, EachCardOpensItsSectionAndSelectsItsEntry) {
    // Goes through the list that the interface itself defines, so a kind added there is covered
    // here, provided that its card and sidebar entry are named after its key.
    for (const tessaro::SectionKind& kind : tessaro::sectionKinds()) {
        const tessaro::DashboardSection section = kind.section;
        // A new dashboard for each kind, because a click on a card leaves the home page and its
        // cards behind.
        Dashboard d(QDate(2025, 3, 14));
        const QString key = tessaro::sectionKey(section);
        QTest::mouseClick(d.find(QStringLiteral("quickNavCard") + key), Qt::LeftButton);
        EXPECT_EQ(d.screen->selectedSection(), section);
        EXPECT_TRUE(d.find(QStringLiteral("navItem") + key)->property("selected").toBool());
        EXPECT_FALSE(d.find(QStringLiteral("navItemHome"))->property("selected").toBool());
        // The home page is removed a little after the selection changes, hence the wait.
        EXPECT_TRUE(waitUntil([&] { return d.find(QStringLiteral("dashboardContent")) == nullptr; }));
    }
}

TEST(DashboardHome, CardsWrapInANarrowWindow) {
    Dashboard d(QDate(2025, 3, 14));
    // The card's upper edge in the screen's coordinates: two cards with the same value stand in
    // the same row.
    const auto top = [&](const char* key) {
        QWidget* card = d.find(QStringLiteral("quickNavCard") + QLatin1String(key));
        return card->mapTo(d.screen.get(), QPoint(0, 0)).y();
    };
    // At the starting width of 1280 these two cards share a row, which makes the wrap below a real
    // change.
    ASSERT_TRUE(waitUntil([&] { return top("Consumption") == top("ByOperator"); }));
    d.screen->resize(850, 800); // 600 for the section: two cards to a row
    ASSERT_TRUE(waitUntil([&] { return top("ByOperator") > top("Consumption"); }));
    // With two cards to a row, the machine type card stays beside the first one while the operator
    // card moves down.
    EXPECT_EQ(top("Consumption"), top("ByMachineType"));
}

TEST(DashboardLogout, CancelOrAClickOutsideChangesNothingAndLogoutEndsTheSession) {
    AppServices services;
    // With a stored key the splash leads to /dashboard, where the logout entry is.
    runSync(services.credentials->write(QStringLiteral("api_key"), QStringLiteral("k-1")));
    services.prefs.store->setString(QStringLiteral("employee_name"), QStringLiteral("Léa"));
    runSync(tessaro::_initializeServices());
    // The splash pause is cut to 1 ms, as it plays no part in this test.
    tessaro::TessaroApp app(1ms);
    platform::LanguageSelection::instance().update({QStringLiteral("en")}); // the texts below are English
    app.show();
    ASSERT_TRUE(waitUntil([&] { return app.router().stack() == QStringList{QStringLiteral("/dashboard")}; }));
    QWidget* window = app.window();
    // Looked up anew on each call, so it gives null once the dialog is gone and never an old
    // pointer.
    const auto dialog = [&] { return window->findChild<QWidget*>(QStringLiteral("logoutDialog")); };
    const auto openDialog = [&] {
        QTest::mouseClick(window->findChild<QWidget*>(QStringLiteral("logoutItem")), Qt::LeftButton);
        return dialog() != nullptr;
    };

    ASSERT_TRUE(openDialog());
    EXPECT_EQ(window->findChild<QLabel*>(QStringLiteral("dialogTitle"))->text(),
              QStringLiteral("Confirm Logout"));
    EXPECT_EQ(window->findChild<QLabel*>(QStringLiteral("dialogText"))->text(),
              QStringLiteral("Are you sure you want to logout?"));
    QTest::mouseClick(window->findChild<QPushButton*>(QStringLiteral("dialogCancel")), Qt::LeftButton);
    // The dialog may outlive the click for a moment, and opening it again before it is gone would
    // find the old one.
    ASSERT_TRUE(waitUntil([&] { return dialog() == nullptr; }));

    ASSERT_TRUE(openDialog());
    // Shortcuts need an active window. Without this the key press would be ignored anyway and the
    // check on the sidebar would prove nothing.
    QApplication::setActiveWindow(window);
    QTest::keyClick(dialog(), Qt::Key_B, Qt::ControlModifier); // the window behind takes no shortcut
    EXPECT_TRUE(window->findChild<QWidget*>(QStringLiteral("sidebar"))->isVisible());
    QTest::mouseClick(dialog(), Qt::LeftButton, {}, QPoint(5, 5)); // the backdrop
    ASSERT_TRUE(waitUntil([&] { return dialog() == nullptr; }));
    // Checked after both ways of backing out: the route and the stored key are as they were before
    // the first dialog.
    EXPECT_EQ(app.router().stack(), QStringList{QStringLiteral("/dashboard")});
    EXPECT_EQ(runSync(services.credentials->read(QStringLiteral("api_key"))), QStringLiteral("k-1"));

    ASSERT_TRUE(openDialog());
    QTest::mouseClick(window->findChild<QPushButton*>(QStringLiteral("dialogConfirm")), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return app.router().stack() == QStringList{QStringLiteral("/pairing")}; }));
    // No entry at all, which differs from an entry with an empty key.
    EXPECT_EQ(runSync(services.credentials->read(QStringLiteral("api_key"))), std::nullopt);
    // The employee's name goes with the session, so the next person to activate does not see it.
    EXPECT_FALSE(services.prefs.raw(QStringLiteral("employee_name")).isValid());
}

// A key the data server no longer accepts: the section says so in words and, once confirmed,
// "Activate again" logs out to the activation screen; cancelling changes nothing.
TEST(DashboardLogout, ARefusedKeyOffersToActivateAgain) {
    // Declared first so that it outlives the app and its open connections.
    FixtureServer server;
    server.script(QStringLiteral("GET"), QStringLiteral("/api/results/monthly-breakdown-by-machine-type"),
                  {401, R"({"error":"Invalid or missing API key"})"});
    // The reference lists are refused as well, since a revoked key would be turned away on every
    // request.
    server.script(QStringLiteral("GET"), QStringLiteral("/api/enums/items"), {401, "{}"});
    server.script(QStringLiteral("GET"), QStringLiteral("/api/enums/categories"), {401, "{}"});
    AppServices services;
    // Set before start-up, so that the client is ready with the fixture's address.
    platform::EnvSettings::set(
        {{QStringLiteral("TESSARO_API_URL"), server.baseUrl() + QStringLiteral("/api")}});
    runSync(services.credentials->write(QStringLiteral("api_key"), QStringLiteral("revoked")));
    runSync(tessaro::_initializeServices());
    tessaro::TessaroApp app(1ms);
    platform::LanguageSelection::instance().update({QStringLiteral("en")});
    app.show();
    // The splash checks only that a key is there. That the server refuses it comes out once a
    // section asks for data.
    ASSERT_TRUE(waitUntil([&] { return app.router().stack() == QStringList{QStringLiteral("/dashboard")}; }));
    QWidget* window = app.window();
    QTest::mouseClick(
        window->findChild<QWidget*>(QStringLiteral("navItem") +
                                    tessaro::sectionKey(tessaro::DashboardSection::ByMachineType)),
        Qt::LeftButton);
    // The notice depends on the server's 401, which arrives some time after the section has
    // opened.
    ASSERT_TRUE(waitUntil([&] { return window->findChild<QWidget*>(QStringLiteral("activationRefused")); }));
    EXPECT_EQ(window->findChild<QLabel*>(QStringLiteral("activationRefusedTitle"))->text(),
              QStringLiteral("Activation no longer accepted"));
    auto* activate = window->findChild<QPushButton*>(QStringLiteral("activateAgainButton"));
    ASSERT_NE(activate, nullptr);
    EXPECT_EQ(activate->text(), QStringLiteral("Activate again"));

    const auto dialog = [&] { return window->findChild<QWidget*>(QStringLiteral("activateAgainDialog")); };
    QTest::mouseClick(activate, Qt::LeftButton);
    ASSERT_NE(dialog(), nullptr);
    QTest::mouseClick(window->findChild<QPushButton*>(QStringLiteral("dialogCancel")), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return dialog() == nullptr; }));
    // Cancelling keeps the user on the dashboard, and the button has to be there for a second try.
    EXPECT_EQ(app.router().stack(), QStringList{QStringLiteral("/dashboard")});

    QTest::mouseClick(window->findChild<QPushButton*>(QStringLiteral("activateAgainButton")), Qt::LeftButton);
    ASSERT_NE(dialog(), nullptr);
    QTest::mouseClick(window->findChild<QPushButton*>(QStringLiteral("dialogConfirm")), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return app.router().stack() == QStringList{QStringLiteral("/pairing")}; }));
    // Confirming does what a logout does, so the refused key is not found again at the next start.
    EXPECT_EQ(runSync(services.credentials->read(QStringLiteral("api_key"))), std::nullopt);
}

// An About section with a clipboard that finishes when the test says so.
struct About {
    AppServices services;
    QWidget window;
    std::function<void()> finishCopy;
    QStringList copied;
    QList<QUrl> opened;
    // Owned by the window through Qt's parent link. A test may delete it earlier, which also takes
    // it off the window's list of children.
    tessaro::AboutContent* about;

    explicit About(bool sidebarVisible, bool* toggled = nullptr) {
        // Records the text, then stays suspended until finishCopy() is called, so a test can look
        // at the section while the copy is still under way.
        tessaro::AboutContent::Platform platform{[this](QString text) -> QCoro::Task<> {
                                                     copied.append(text);
                                                     // Shared with finishCopy, so the promise can still
                                                     // be finished after the section that started the
                                                     // copy is gone.
                                                     auto done = std::make_shared<QPromise<void>>();
                                                     done->start();
                                                     // Replaced by each copy, so it finishes the latest
                                                     // one.
                                                     finishCopy = [done] { done->finish(); };
                                                     auto finished = done->future();
                                                     co_await finished;
                                                 },
                                                 [this](const QUrl& url) { opened.append(url); }};
        about = new tessaro::AboutContent(sidebarVisible, platform, &window);
        // The section only asks for the sidebar by this signal; the test notes the request if it
        // passed a flag.
        QObject::connect(about, &tessaro::AboutContent::sidebarToggleRequested, [toggled] {
            if (toggled)
                *toggled = true;
        });
        window.resize(900, 700);
        window.show();
    }
    // Counts the messages instead of looking for one, which shows whether an old message is still
    // there beside the new one.
    int messagesShown() const {
        return int(window.findChildren<QLabel*>(QStringLiteral("transientMessage")).size());
    }
};

TEST(AboutSection, CopyShowsTheMessageEachTimeButNotAfterLeaving) {
    About a(true);
    EXPECT_FALSE(a.window.findChild<QToolButton*>(QStringLiteral("showMenuButton"))->isVisible());
    auto* copy = a.window.findChild<QPushButton*>(QStringLiteral("copyEmailButton"));
    for (int time = 0; time < 2; ++time) {
        QTest::mouseClick(copy, Qt::LeftButton);
        if (time == 0) {
            EXPECT_EQ(a.messagesShown(), 0); // not before the clipboard is done
        }
        // Null in the first round. In the second it is the first message if that is still showing,
        // and the wait below then asks for a different label.
        QLabel* before = a.window.findChild<QLabel*>(QStringLiteral("transientMessage"));
        a.finishCopy();
        // A new message each time (the second replaces the first).
        ASSERT_TRUE(waitUntil([&] {
            auto* shown = a.window.findChild<QLabel*>(QStringLiteral("transientMessage"));
            return shown && shown != before && a.messagesShown() == 1;
        }));
        EXPECT_EQ(a.window.findChild<QLabel*>(QStringLiteral("transientMessage"))->text(),
                  QStringLiteral("Email copied"));
    }
    // One entry for each click, so the second copy really reached the clipboard and did not just
    // repeat the message.
    EXPECT_EQ(a.copied, (QStringList{morvel::contactEmail(), morvel::contactEmail()}));

    // The section goes while the clipboard is still busy: no message.
    ASSERT_TRUE(waitUntil([&] { return a.messagesShown() == 0; }, 5000));
    QTest::mouseClick(copy, Qt::LeftButton);
    // Deletes the section while its copy is suspended, so finishing the copy afterwards must not
    // touch it.
    delete a.about;
    a.finishCopy();
    // Lets events run for a moment, so that a message set off by the late finish would have time
    // to appear.
    QTest::qWait(50);
    EXPECT_EQ(a.messagesShown(), 0);
}

TEST(AboutSection, SymbolsFollowAThemeChange) {
    tessaro::ThemeMode mode;
    // Starts from the light theme explicitly, so the first colour does not depend on what ran
    // before.
    mode.applyTheme(false);
    About a(true);
    const auto iconColour = [&] {
        return a.window.findChild<QLabel*>(QStringLiteral("aboutIcon"))
            ->palette()
            .color(QPalette::WindowText);
    };
    EXPECT_EQ(iconColour(), tessaro::AppTheme::lightTheme().scheme.primary);
    mode.applyTheme(true);
    // The icon may take its new colour only once the event loop has turned, so this check waits.
    EXPECT_TRUE(waitUntil([&] { return iconColour() == tessaro::AppTheme::darkTheme().scheme.primary; }));
    // The theme reaches widgets that were never handed to mode, so it is put back for the tests
    // that follow.
    mode.applyTheme(false);
}

TEST(AboutSection, TheMenuButtonAppearsOnlyWithTheSidebarHiddenAndSendOpensTheMailLink) {
    bool toggled = false;
    About a(false, &toggled);
    auto* menu = a.window.findChild<QToolButton*>(QStringLiteral("showMenuButton"));
    // Built with the sidebar hidden, the section shows its menu button from the start.
    ASSERT_TRUE(menu->isVisible());
    QTest::mouseClick(menu, Qt::LeftButton);
    EXPECT_TRUE(toggled);
    QTest::mouseClick(a.window.findChild<QPushButton*>(QStringLiteral("sendEmailButton")), Qt::LeftButton);
    ASSERT_EQ(a.opened.size(), 1);
    // The link goes to the function passed in, so no mail program is opened by the test.
    EXPECT_EQ(a.opened[0].toString(),
              QStringLiteral("mailto:") + morvel::contactEmail() + QStringLiteral("?subject=Tessaro"));
    // The subject is encoded byte by byte as UTF-8, so é becomes %C3%A9. The & becomes %26, since
    // a bare one would end the subject and begin another field, and the % itself becomes %25.
    EXPECT_EQ(morvel::mailtoLink(QStringLiteral("a@b.example"), QStringLiteral("Café & co: 50% / été?")),
              QStringLiteral(
                  "mailto:a@b.example?subject=Caf%C3%A9%20%26%20co%3A%2050%25%20%2F%20%C3%A9t%C3%A9%3F"));
}

} // namespace
