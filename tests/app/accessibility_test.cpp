/*
 * Drives the application window through its screens in two languages, several sizes and two
 * themes, and audits what is shown. Each test builds a ShownScreen, whose constructor writes the
 * settings and credentials, starts the services and the window, and walks by clicks and signals to
 * the screen asked for. The tests then collect findings as lines of text, and an empty list
 * passes. Language, settings and active window are shared by the whole process, so the order of
 * setup matters and the destructor puts language and theme back.
 */
#include "app/interface/app.h"
#include "app/interface/features/analyses/analysis_section.h"
#include "app/interface/features/analyses/ingredient_panel.h"
#include "app/interface/features/analyses/trends_section.h"
#include "app/interface/features/analyses/watch_section.h"
#include "app/interface/startup.h"
#include "app/interface/theme/theme_mode.h"
#include "app/interface/widgets/status_dots.h"
#include "app/interface/widgets/week_grid.h"
#include "platform/core/env_file.h"
#include "platform/core/file_cache.h"
#include "platform/core/language.h"
#include "platform/widgets/router.h"
#include "tests/support/accessibility_audit.h"
#include "tests/support/app_services.h"
#include "tests/support/run_sync.h"
#include "tests/support/running_devserver.h"
#include "tests/support/wait.h"

#include "tests/support/grid_reading.h"
#include <QApplication>
#include <QLabel>
#include <QListView>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <functional>

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;

// The two breakdown sections with a flagged cell's machines open, against the sample server; the
// machine-type section again from the copy kept on disk once the server has stopped.
// The three analysis sections also as they first show, nothing chosen yet.
enum class Screen {
    // The order is relied on twice: caseName uses the value as an index into its names, and
    // isSection takes MachineTypeMachines and what follows it as sections. A new screen that is
    // not a section goes before that one.
    Pairing,
    DashboardHome,
    About,
    MachineTypeMachines,
    OperatorMachines,
    OfflineMachineTypes,
    ConsumptionChosen,
    ConsumptionFirstShow,
    MachineTypeFirstShow,
    OperatorFirstShow,
    TrendsChosen,
    WatchChosen,
};

// English screens are audited in the light theme, French ones in the dark theme.
struct Case {
    Screen screen;
    const char* language;
    QSize size;
    bool sidebarHidden = false;
};

// Builds the readable end of each test's name, such as ConsumptionChosen_fr_800x560_noSidebar.
// GoogleTest needs these names to be unique and made of letters, digits and underscores, so each
// field in which cases differ has its part here.
std::string caseName(const testing::TestParamInfo<Case>& info) {
    // Must list the names in the order of Screen and be as long, since it is indexed by the enum's
    // value.
    const char* screens[] = {"Pairing",
                             "DashboardHome",
                             "About",
                             "MachineTypeMachines",
                             "OperatorMachines",
                             "OfflineMachineTypes",
                             "ConsumptionChosen",
                             "ConsumptionFirstShow",
                             "MachineTypeFirstShow",
                             "OperatorFirstShow",
                             "TrendsChosen",
                             "WatchChosen"};
    return std::string(screens[int(info.param.screen)]) + "_" + info.param.language + "_" +
           std::to_string(info.param.size.width()) + "x" + std::to_string(info.param.size.height()) +
           (info.param.sidebarHidden ? "_noSidebar" : "");
}

// A section needs the sample server, is shown at March 2025 and gets the additional checks of
// sectionFindings.
bool isSection(Screen screen) {
    return screen >= Screen::MachineTypeMachines;
}

// The real application window on one screen, in one language and at one size.
struct ShownScreen {
    // Stays empty for the screens that are not sections. Being declared first it is destroyed
    // last, so the server outlives the services and the application that talk to it.
    std::optional<RunningDevserver> server;
    AppServices services;
    std::unique_ptr<tessaro::TessaroApp> app;

    // Settings and the stored key come first, because the services and the application start from
    // them; then language and theme, then the window, then the clicks. The checks in here do not
    // stop the test: after a failed EXPECT the constructor runs on.
    explicit ShownScreen(const Case& c) {
        // Activation fails at once against a port where nothing listens: the failure view with Retry.
        platform::EnvSettings::set({{QStringLiteral("KVR_BASE_URL"), QStringLiteral("http://127.0.0.1:1")}});
        const bool breakdown = isSection(c.screen);
        if (breakdown) {
            server.emplace(QStringList{QStringLiteral("--api-key"), QStringLiteral("k-1")});
            platform::EnvSettings::set(
                {{QStringLiteral("KVR_BASE_URL"), QStringLiteral("http://127.0.0.1:1")},
                 {QStringLiteral("TESSARO_API_URL"), server->apiUrl()}});
        }
        // The stored key decides where the application starts: with it the router is expected to
        // land on the dashboard, without it on pairing.
        if (c.screen != Screen::Pairing)
            runSync(services.credentials->write(QStringLiteral("api_key"), QStringLiteral("k-1")));
        runSync(tessaro::_initializeServices());
        app = std::make_unique<tessaro::TessaroApp>(1ms);
        // After the application, which takes the system's language and theme first.
        platform::LanguageSelection::instance().update({QString::fromLatin1(c.language)});
        theme.emplace();
        // A language of "fr" gives true, the dark theme; "en" gives false, the light one.
        theme->applyTheme(QLatin1String(c.language) == u"fr");
        app->show();
        app->window()->resize(c.size);
        // A real window server makes it active on request; offscreen it is made so.
        app->window()->activateWindow();
        QApplication::setActiveWindow(app->window());
        const QString route =
            c.screen == Screen::Pairing ? QStringLiteral("/pairing") : QStringLiteral("/dashboard");
        // The whole stack is compared, so a route left underneath the expected one fails as well.
        EXPECT_TRUE(waitUntil([&] { return app->router().stack() == QStringList{route}; }))
            << "not on " << route.toStdString();
        if (c.screen == Screen::Pairing) {
            EXPECT_TRUE(waitUntil([&] {
                return app->window()->findChild<QWidget*>(QStringLiteral("retryButton")) != nullptr;
            })) << "no Retry on the failed activation";
        }
        if (c.screen == Screen::About)
            QTest::mouseClick(app->window()->findChild<QWidget*>(QStringLiteral("navItemAbout")),
                              Qt::LeftButton);
        // September has the longest month name in both languages.
        if (c.screen == Screen::DashboardHome) {
            // "Sept" begins both September and Septembre, so one condition serves both languages.
            auto* month = app->window()->findChild<QLabel*>(QStringLiteral("monthText"));
            stepBackUntil([&] { return month->text().startsWith(QStringLiteral("Sept")); });
        }
        // The sections at March 2025, a month of six weeks.
        if (breakdown) {
            auto* month = app->window()->findChild<QLabel*>(QStringLiteral("monthText"));
            // The year is reached first, then the month. Coming from a later year the first loop
            // stops at December 2025, and nine more clicks lead to March. "Mar" fits March and
            // Mars, but neither May nor Mai.
            stepBackUntil([&] { return month->text().endsWith(QStringLiteral(" 2025")); });
            stepBackUntil([&] { return month->text().startsWith(QStringLiteral("Mar")); });
        }
        if (c.sidebarHidden)
            QTest::mouseClick(app->window()->findChild<QWidget*>(QStringLiteral("hideMenuButton")),
                              Qt::LeftButton);
        // Runs after the month is set, so a section opens directly on March 2025, and after the
        // sidebar is hidden, so it is laid out at its final width.
        switch (c.screen) {
        case Screen::MachineTypeMachines:
        case Screen::OfflineMachineTypes:
            openFlaggedMachines("navItemByMachineType");
            break;
        case Screen::OperatorMachines:
            openFlaggedMachines("navItemByOperator");
            break;
        case Screen::ConsumptionChosen:
            openSection("navItemConsumption");
            chooseFirstIngredient();
            break;
        case Screen::ConsumptionFirstShow:
            openSection("navItemConsumption");
            break;
        case Screen::MachineTypeFirstShow:
            openSection("navItemByMachineType");
            break;
        case Screen::OperatorFirstShow:
            openSection("navItemByOperator");
            break;
        case Screen::TrendsChosen:
            openTrends();
            chooseFirstIngredient();
            break;
        case Screen::WatchChosen:
            openWatch();
            break;
        default:
            break;
        }
        // Comes after the machines were opened from the live server, since the copy on disk exists
        // only once the month has been loaded.
        if (c.screen == Screen::OfflineMachineTypes)
            showKeptMonth();
        settle();
    }
    // Steps the month selector back until the condition holds (at most five years).
    void stepBackUntil(const std::function<bool()>& reached) const {
        // The condition is tested before each click, so a month that already fits takes no step.
        // The limit of 60 keeps a condition that is never met from looping for ever.
        for (int step = 0; step < 60 && !reached(); ++step)
            QTest::mouseClick(app->window()->findChild<QWidget*>(QStringLiteral("previousMonthButton")),
                              Qt::LeftButton);
    }
    // Opens the section and waits for its month.
    tessaro::AnalysisSection* openSection(const char* navItem) const {
        // Returns what was last found, which is null or a section still without its month when the
        // wait ran out, as EXPECT does not stop the caller.
        QWidget* window = app->window();
        QTest::mouseClick(window->findChild<QWidget*>(QLatin1String(navItem)), Qt::LeftButton);
        tessaro::AnalysisSection* section = nullptr;
        EXPECT_TRUE(waitUntil(
            [&] {
                // Looked up again on each turn, because the section may be created only some time
                // after the click.
                section = window->findChild<tessaro::AnalysisSection*>();
                return section && std::holds_alternative<tessaro::monthState::Content>(section->state());
            },
            20000))
            << navItem << " shows no month";
        return section;
    }
    // Opens the trends and waits for all their months.
    void openTrends() const {
        QWidget* window = app->window();
        QTest::mouseClick(window->findChild<QWidget*>(QStringLiteral("navItemTrends")), Qt::LeftButton);
        EXPECT_TRUE(waitUntil(
            [&] {
                // A section that exists is not enough: its loader must be done, or the audit would
                // meet a half-filled list.
                const auto* trends = window->findChild<tessaro::TrendsSection*>();
                return trends && trends->loader().isDone();
            },
            20000))
            << "the trends' months did not all come";
        settle();
    }
    // Opens the machines to watch, waits for all their months and chooses the first machine.
    void openWatch() const {
        QWidget* window = app->window();
        QTest::mouseClick(window->findChild<QWidget*>(QStringLiteral("navItemWatch")), Qt::LeftButton);
        tessaro::WatchSection* watch = nullptr;
        EXPECT_TRUE(waitUntil(
            [&] {
                // Four things must hold together: the section exists, its months are loaded, its
                // entries are up to date with them, and there is at least one. The last is what
                // makes choosing entry 0 possible.
                watch = window->findChild<tessaro::WatchSection*>();
                return watch && watch->loader().isDone() && watch->entriesCurrent() &&
                       !watch->shownEntries().isEmpty();
            },
            20000))
            << "no machine to watch came";
        // The wait above may have failed without ending the function, so the pointer is checked
        // again.
        if (watch)
            watch->chooseEntry(0);
        settle();
    }
    // Sends the panel's own signal instead of clicking a tile, so the choice does not depend on
    // the tile being scrolled into view. Rows without an entry are group headers and are passed
    // over. A list of headers alone chooses nothing.
    void chooseFirstIngredient() const {
        auto* panel = app->window()->findChild<tessaro::IngredientPanel*>();
        ASSERT_NE(panel, nullptr);
        for (int row = 0; row < panel->model()->rowCount(); ++row)
            if (const auto* entry = panel->model()->entry(row)) {
                emit panel->ingredientChosen(entry->itemName);
                return;
            }
    }
    // Opens the section and the first red or orange cell of its flagged ingredients.
    void openFlaggedMachines(const char* navItem) const {
        // Tries the ingredients from the top: each one that is not normal is chosen, and its grid
        // is searched for a cell in one of the two warning colours. One without such a cell gives
        // way to the next, and the function fails only when the list is used up. Its ASSERTs leave
        // this function alone, not the test.
        tessaro::AnalysisSection* section = openSection(navItem);
        ASSERT_NE(section, nullptr);
        auto* panel = section->findChild<tessaro::IngredientPanel*>();
        for (int row = 0; row < panel->model()->rowCount(); ++row) {
            const auto* entry = panel->model()->entry(row);
            if (!entry || entry->status == u"normal")
                continue;
            emit panel->ingredientChosen(entry->itemName);
            // Looked up after the choice, because the grid belongs to the chosen ingredient. The
            // loop below checks the table for null before it asks for rows.
            const GridReader grid{section->findChild<QTableView*>(QStringLiteral("weekGridTable"))};
            // Row 0 holds the week titles and column 0 the row labels, so the search starts at 1
            // in both directions.
            for (int r = 1; grid.table && r < grid.rows(); ++r)
                for (int c = 1; c < grid.columns(); ++c) {
                    const QColor colour = grid.colour(r, c);
                    // The cell is known by its text colour in the theme now applied, so the theme
                    // has to be set before this runs.
                    if (colour != tessaro::criticalTextColour() && colour != tessaro::elevatedTextColour())
                        continue;
                    grid.tap(r, c);
                    ASSERT_FALSE(
                        section->findChild<QWidget*>(QStringLiteral("machinesDrillDown"))->isHidden());
                    return;
                }
        }
        FAIL() << "no flagged cell";
    }
    // Stops the server and refreshes: the month kept on disk under the offline banner.
    void showKeptMonth() {
        // Waits for the writes to disk still under way. Stopped earlier, the server would be gone
        // while the copy that replaces it might not be complete.
        platform::ServiceRegistry::instance().get<platform::FileCache>().waitForDone();
        server->stop();
        auto* section = app->window()->findChild<tessaro::AnalysisSection*>();
        QTest::mouseClick(section->findChild<QWidget*>(QStringLiteral("refreshButton")), Qt::LeftButton);
        ASSERT_TRUE(
            waitUntil([&] { return section->findChild<QWidget*>(QStringLiteral("offlineBanner")); }, 20000));
    }
    // The application goes first, so no window is repainted by the changes that follow. The light
    // theme is then applied while the theme object still exists, and English is set for the next
    // test, as the language selection is one for the process.
    ~ShownScreen() {
        app.reset();
        if (theme)
            theme->applyTheme(false);
        theme.reset();
        platform::LanguageSelection::instance().update({QStringLiteral("en")});
    }
    // Empty until the constructor has made the application, because the case's theme has to be
    // applied after the one taken from the system. It is public so that a test can switch the
    // theme while the window is open.
    std::optional<tessaro::ThemeMode> theme;
};

// What a section owes a user beyond the audit: tiles that fit the list (it never scrolls
// sideways), at the default size beside the sidebar a grid of every week without sideways
// scrolling, and status words said in the interface language.
QStringList sectionFindings(QWidget* window, const Case& c) {
    // Widgets that are not on the screen are passed over without a finding, so one function serves
    // sections with a list, a grid, both or neither.
    QStringList findings;
    if (auto* list = window->findChild<QListView*>(QStringLiteral("ingredientList"))) {
        // right() is the last pixel inside the rectangle: in a viewport 300 wide a tile may end at
        // 299, and 300 is already outside. One row is enough to report, since the tiles share the
        // list's width.
        for (int row = 0; row < list->model()->rowCount(); ++row)
            if (list->visualRect(list->model()->index(row, 0)).right() >= list->viewport()->width()) {
                findings.append(QStringLiteral("ingredient list: row %1 is wider than the list").arg(row));
                break;
            }
    }
    auto* grid = window->findChild<tessaro::WeekGrid*>(QStringLiteral("weekGrid"));
    // Nine columns are the label, six weeks, the total and the visits, so a grid of a shorter
    // month is not judged. A scroll bar maximum above 0 means the content is wider than the
    // viewport.
    if (grid && grid->isVisible() && c.size == QSize(1280, 800) && grid->model()->columnCount() >= 9 &&
        grid->findChild<QScrollArea*>()->horizontalScrollBar()->maximum() > 0)
        findings.append(QStringLiteral("week grid: scrolls sideways at 1280x800 (needs %1 px, has %2): %3")
                            .arg(grid->table()->minimumWidth())
                            .arg(grid->findChild<QScrollArea*>()->viewport()->width())
                            .arg(tessaro::tabSeparated(grid->rows()).left(300)));
    if (QLatin1String(c.language) == u"fr") {
        // Whole words only, so a longer word that merely contains one of these is not reported.
        static const QRegularExpression english(QStringLiteral("\\b(critical|elevated|selected)\\b"));
        QStringList spoken;
        // Gathers the spoken text of each cell in each view, then the accessible names of the
        // widgets. A cell without such a text gives an empty string, which matches nothing.
        for (QAbstractItemView* view : window->findChildren<QAbstractItemView*>())
            for (int row = 0; view->model() && row < view->model()->rowCount(); ++row)
                for (int column = 0; column < view->model()->columnCount(); ++column)
                    spoken.append(view->model()->index(row, column).data(Qt::AccessibleTextRole).toString());
        for (QWidget* widget : window->findChildren<QWidget*>())
            spoken.append(widget->accessibleName());
        for (const QString& text : spoken)
            if (text.contains(english))
                findings.append(QStringLiteral("spoken in English: ") + text);
    }
    // The same text can come from several cells or widgets; it is reported once.
    findings.removeDuplicates();
    return findings;
}

class ScreenAudit : public testing::TestWithParam<Case> {};

TEST_P(ScreenAudit, NothingCutUnnamedGlyphNamedOrOutOfTabsReach) {
    // Lives until the end of the test body, so the window stays open during the audit and is taken
    // down before the next case.
    ShownScreen shown(GetParam());
    ASSERT_TRUE(QTest::qWaitForWindowActive(shown.app->window()));
    if (GetParam().screen == Screen::DashboardHome) {
        const QString month = shown.app->window()->findChild<QLabel*>(QStringLiteral("monthText"))->text();
        EXPECT_TRUE(
            month.startsWith(QLatin1String(GetParam().language) == u"fr" ? u"Septembre " : u"September "))
            << month.toStdString();
    }
    QStringList findings = auditAccessibility(shown.app->window());
    // Both kinds of findings are joined, so one failed run names everything that is wrong on that
    // screen.
    if (isSection(GetParam().screen))
        findings += sectionFindings(shown.app->window(), GetParam());
    EXPECT_TRUE(findings.isEmpty()) << findings.join(QLatin1Char('\n')).toStdString();
}

// Gives 114 cases. The three screens that are not sections have two languages and two sizes, 12 in
// all. The nine sections have three sizes, 54, and eight of them are repeated without the sidebar,
// 48 more.
std::vector<Case> allCases() {
    std::vector<Case> cases;
    for (const Screen screen :
         {Screen::Pairing, Screen::DashboardHome, Screen::About, Screen::MachineTypeMachines,
          Screen::OperatorMachines, Screen::OfflineMachineTypes, Screen::ConsumptionChosen,
          Screen::ConsumptionFirstShow, Screen::MachineTypeFirstShow, Screen::OperatorFirstShow,
          Screen::TrendsChosen, Screen::WatchChosen})
        for (const char* language : {"en", "fr"})
            for (const QSize size : {QSize(1280, 800), QSize(1024, 640), QSize(800, 560)}) {
                // The middle size is kept for the sections, whose list and grid share the width.
                if (!isSection(screen) && size == QSize(1024, 640))
                    continue;
                cases.push_back({screen, language, size});
                // Beside the sidebar and without it.
                if (isSection(screen) && screen != Screen::OfflineMachineTypes)
                    cases.push_back({screen, language, size, true});
            }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Screens, ScreenAudit, testing::ValuesIn(allCases()), caseName);

// The system switching to French and the dark theme while a section is open beside the sidebar in
// the smallest window: the section is laid out and painted again in the new texts, and nothing
// is cut or drawn over.
TEST(ScreenAuditAfterSwitch, ASectionOpenInTheSmallestWindowTakesFrenchAndTheDarkTheme) {
    // Names one label per section with its text before and after the switch, so the test can tell
    // that the texts really changed and did not only stay uncut.
    struct Heading {
        Screen screen;
        const char* label;
        const char* english;
        const char* french;
    };
    for (const Heading& heading :
         {Heading{Screen::MachineTypeMachines, "ingredientPanelTitle", "Ingredients", "Ingrédients"},
          Heading{Screen::TrendsChosen, "ingredientPanelTitle", "Ingredients", "Ingrédients"},
          Heading{Screen::WatchChosen, "watchHeading", "Machines flagged in two months or more",
                  "Machines signalées sur deux mois ou plus"}}) {
        const Screen screen = heading.screen;
        const Case english{screen, "en", QSize(800, 560)};
        ShownScreen shown(english);
        QWidget* window = shown.app->window();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
        // Finds the label anew each time, since the switch may replace it. A missing label gives
        // an empty text, which fails the comparison instead of crashing.
        const auto title = [&] {
            const auto* label = window->findChild<QLabel*>(QLatin1String(heading.label));
            return label ? label->text() : QString();
        };
        ASSERT_EQ(title(), QString::fromUtf8(heading.english));
        // Language and theme change one right after the other, as when the system switches both,
        // and only then does the layout settle before anything is read.
        platform::LanguageSelection::instance().update({QStringLiteral("fr")});
        shown.theme->applyTheme(true);
        settle();
        EXPECT_EQ(title(), QString::fromUtf8(heading.french));
        // The case passed on says "fr" although the window was opened in English, which turns on
        // the search for English words. At 800x560 the check for sideways scrolling does not
        // apply.
        const QStringList findings =
            auditAccessibility(window) + sectionFindings(window, {screen, "fr", english.size});
        EXPECT_TRUE(findings.isEmpty()) << caseName({english, 0}) << ":\n"
                                        << findings.join(QLatin1Char('\n')).toStdString();
    }
}

// Tab goes down the sidebar first, then into the section.
TEST(KeyboardOrder, SidebarTopToBottomThenTheSection) {
    ShownScreen shown({Screen::DashboardHome, "en", QSize(1280, 800)});
    ASSERT_TRUE(QTest::qWaitForWindowActive(shown.app->window()));
    QStringList names;
    bool inSection = false;
    bool sidebarAfterSection = false;
    QWidget* sidebar = shown.app->window()->findChild<QWidget*>(QStringLiteral("sidebar"));
    // Walks the widgets in Tab order with two flags: once a widget outside the sidebar was met,
    // any later one inside it is a step back. Sidebar, section passes; sidebar, section, sidebar
    // fails.
    for (QWidget* widget : tabOrder(shown.app->window())) {
        const bool inSidebar = sidebar->isAncestorOf(widget);
        if (inSidebar)
            names.append(widget->objectName());
        sidebarAfterSection |= inSection && inSidebar;
        inSection |= !inSidebar;
    }
    // Shown at September, before the current month: both chevrons are enabled.
    QStringList expected{QStringLiteral("hideMenuButton"), QStringLiteral("navItemHome")};
    // The middle of the expected order is taken from the application's own list of sections, so
    // adding or moving a section there does not break this test.
    for (const tessaro::SectionKind& kind : tessaro::sectionKinds())
        expected.append(QStringLiteral("navItem") + kind.key.toString());
    expected << QStringLiteral("previousMonthButton") << QStringLiteral("nextMonthButton")
             << QStringLiteral("navItemAbout") << QStringLiteral("logoutItem");
    // Compared as one line of names, so a failure prints the whole order and not just the first
    // difference.
    EXPECT_EQ(names.join(u' ').toStdString(), expected.join(u' ').toStdString());
    // Guards the check after it, which would also pass if Tab never left the sidebar.
    EXPECT_TRUE(inSection);
    EXPECT_FALSE(sidebarAfterSection);
}

} // namespace
