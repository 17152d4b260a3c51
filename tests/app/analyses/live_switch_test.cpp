#include "app/interface/features/analyses/ingredient_panel.h"
#include "app/interface/theme/app_theme.h"
#include "app/interface/widgets/status_dots.h"
#include "platform/core/language.h"
#include "tests/support/analysis_section_fixture.h"
#include "tests/support/breakdown_months.h"
#include "tests/support/grid_reading.h"

#include <QApplication>
#include <QLabel>

#include <gtest/gtest.h>

namespace {

using namespace tessaro;

// The system switches the theme as the application's theme mode applies it: the palette and the
// style sheet of the theme. Both are put back afterwards.
struct ThemeAndLanguage {
    QPalette palette = QApplication::palette();
    QString styleSheet = qApp->styleSheet();
    ThemeAndLanguage() {
        platform::LanguageSelection::instance().update({QStringLiteral("en")});
        apply(false);
    }
    ~ThemeAndLanguage() {
        platform::LanguageSelection::instance().update({QStringLiteral("en")});
        QApplication::setPalette(palette);
        qApp->setStyleSheet(styleSheet);
    }
    static void apply(bool dark) {
        QApplication::setPalette(AppTheme::of(dark).palette);
        qApp->setStyleSheet(AppTheme::of(dark).styleSheet);
    }
};

// The colour painted at the left edge of a grid row's first week cell.
QColor paintedTint(const GridReader& grid, int row) {
    const QImage painted = grid.table->grab().toImage();
    const QRect cell = grid.rect(row, 1);
    return painted.pixelColor(cell.left() + 2, cell.top() + 2);
}

// An open section follows the system: its grid, its open machines and its error card take the new
// theme's colours, and every text the new language, without being opened again.
TEST(LiveSwitch, AnOpenSectionTakesTheNewThemeAndLanguage) {
    ThemeAndLanguage restore;
    Section s;
    s.month("/api/results/monthly-breakdown-by-machine-type", 200, kMachineTypeMonth);
    s.open(DashboardSection::ByMachineType);
    ASSERT_TRUE(s.waitFor<monthState::Content>());
    emit s.find<IngredientPanel>("ingredientPanel")->ingredientChosen(QStringLiteral("Milk"));
    GridReader grid{s.find<QTableView>("weekGridTable")};
    grid.tap(1, 3); // Espresso Pro, W7: its machines open
    ASSERT_FALSE(s.find("machinesDrillDown")->isHidden());
    const auto light = AppTheme::lightTheme().scheme;
    const auto dark = AppTheme::darkTheme().scheme;
    EXPECT_EQ(paintedTint(grid, 0), light.primaryContainer);
    EXPECT_EQ(grid.colour(1, 1), elevatedTextColour(false));
    const auto chipColour = [&] { return s.find<QLabel>("elevatedChip")->styleSheet(); };
    EXPECT_TRUE(chipColour().contains(elevatedTextColour(false).name()));

    ThemeAndLanguage::apply(true);
    ASSERT_TRUE(waitUntil([&] { return chipColour().contains(elevatedTextColour(true).name()); }))
        << chipColour().toStdString();
    grid = {s.find<QTableView>("weekGridTable")};
    EXPECT_EQ(paintedTint(grid, 0), dark.primaryContainer);
    EXPECT_EQ(paintedTint(grid, grid.rows() - 1), dark.surfaceContainerHighest);
    EXPECT_EQ(grid.colour(1, 1), elevatedTextColour(true));
    EXPECT_EQ(grid.colour(1, 3), dark.primary) << "the chosen cell";
    EXPECT_FALSE(s.find("machinesDrillDown")->isHidden()) << "the choice stays";

    platform::LanguageSelection::instance().update({QStringLiteral("fr")});
    ASSERT_TRUE(waitUntil([&] { return s.find<QLabel>("drillDownTitle")->text() == u"Espresso Pro · S7"; }));
    grid = {s.find<QTableView>("weekGridTable")};
    EXPECT_EQ(grid.text(0, 1), QStringLiteral("S5"));
    EXPECT_EQ(grid.text(0, 5), QStringLiteral("Visites"));
    EXPECT_EQ(grid.spoken(1, 0), QStringLiteral("Espresso Pro, critique"));
    EXPECT_EQ(s.find<QLabel>("detailSummary")->text(),
              QStringLiteral("9 visites · moy/vis 0.3 kg · 3 types"));
    EXPECT_TRUE(s.find("criticalChip")->accessibleName().startsWith(QStringLiteral("critique ≥")));
    EXPECT_EQ(paintedTint(grid, 0), dark.primaryContainer) << "still dark";

    // The error card of the overview, switched back to the light theme and to English.
    Section failing;
    failing.month("/api/results/monthly-breakdown", 500, R"({"detail":"Database offline"})");
    failing.open(DashboardSection::Consumption);
    ASSERT_TRUE(failing.waitFor<monthState::Failed>());
    const auto card = [&] { return failing.find("loadingErrorCard"); };
    ASSERT_NE(card(), nullptr);
    EXPECT_TRUE(card()->styleSheet().contains(dark.errorContainer.name()));
    EXPECT_EQ(failing.find<QLabel>("loadingErrorTitle")->text(), QStringLiteral("Erreur de chargement"));
    ThemeAndLanguage::apply(false);
    ASSERT_TRUE(
        waitUntil([&] { return card() && card()->styleSheet().contains(light.errorContainer.name()); }));
    platform::LanguageSelection::instance().update({QStringLiteral("en")});
    ASSERT_TRUE(waitUntil([&] {
        const auto* title = failing.find<QLabel>("loadingErrorTitle");
        return title && title->text() == u"Loading Error";
    }));
    EXPECT_TRUE(failing.find<QLabel>("loadingErrorText")->text().contains(u"500"));
}

} // namespace
