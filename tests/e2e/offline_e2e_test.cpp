#include "app/domain/services/api_service.h"
#include "app/interface/features/analyses/analysis_section.h"
#include "app/interface/widgets/offline_banner.h"
#include "platform/core/file_cache.h"
#include "tests/support/files.h"
#include "tests/support/live_dashboard.h"

#include <QDir>
#include <QFileDialog>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

using tessaro::DashboardSection;

platform::FileCache& cache() {
    return platform::ServiceRegistry::instance().get<platform::FileCache>();
}

// The ingredient list as shown, in its order: names, and category headers by their spoken text
// (the categories come from the server too).
QStringList listedIngredients(const LiveDashboard& d) {
    QStringList rows;
    const auto* model = d.inSection<tessaro::IngredientPanel>("ingredientPanel")->model();
    for (int row = 0; row < model->rowCount(); ++row) {
        const auto* entry = model->entry(row);
        rows.append(entry ? entry->itemName
                          : model->data(model->index(row), Qt::AccessibleTextRole).toString());
    }
    return rows;
}

// The week grid of the ingredient chosen, as Ctrl+C copies it.
QString chosenGrid(const LiveDashboard& d) {
    return tessaro::tabSeparated(d.inSection<tessaro::WeekGrid>("weekGrid")->rows());
}

// The name the save dialog suggests for the section's CSV file; the dialog is then cancelled.
QString suggestedCsvName(const LiveDashboard& d) {
    QString suggested;
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [&] {
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* dialog = qobject_cast<QFileDialog*>(widget); dialog && dialog->isVisible()) {
                suggested = dialog->selectedFiles().value(0).section(u'/', -1);
                QMetaObject::invokeMethod(dialog, "reject");
            }
    });
    answer.start(10);
    d.click(QStringLiteral("downloadCsvButton"));
    EXPECT_TRUE(waitUntil([&] { return !suggested.isEmpty(); }, 5000)) << "no save dialog";
    return suggested;
}

bool offline(const LiveDashboard& d) {
    return waitUntil([&] { return d.section() && d.section()->offlineSince().has_value(); }, 20000);
}

// With the data server stopped, a month loaded before comes back from this computer's copy: the
// same ingredients and the same grid under a banner that says when it was loaded, its CSV named
// as cached; a month never loaded shows the connection notice. Once the server is back, Retry
// brings the fresh figures and the banner goes.
TEST(OfflineCache, AKeptMonthShowsWhileTheServerIsDownAndFreshFiguresReplaceIt) {
    LiveDashboard d({}, QDate(2025, 3, 14));
    d.open(DashboardSection::ByMachineType);
    ASSERT_TRUE(d.loaded());
    EXPECT_EQ(d.inSection("offlineBanner"), nullptr);
    const QStringList live = listedIngredients(d);
    const QString item = d.chooseFlaggedIngredient();
    ASSERT_FALSE(item.isEmpty());
    const QString liveGrid = chosenGrid(d);
    cache().waitForDone();
    const QDateTime written = QDateTime::currentDateTime();

    d.server.stop();
    d.click(QStringLiteral("refreshButton"));
    ASSERT_TRUE(offline(d));
    ASSERT_TRUE(std::holds_alternative<tessaro::monthState::Content>(d.section()->state()));
    const QDateTime savedAt = *d.section()->offlineSince();
    EXPECT_LE(qAbs(savedAt.secsTo(written)), 60);
    auto* banner = d.inSection<tessaro::OfflineBanner>("offlineBanner");
    ASSERT_NE(banner, nullptr);
    EXPECT_TRUE(banner->isVisible());
    EXPECT_EQ(banner->text(),
              QStringLiteral("Offline: figures from ") +
                  QLocale(QLocale::English).toString(savedAt, QStringLiteral("d MMMM yyyy, HH:mm")));
    EXPECT_EQ(banner->accessibleName(), banner->text());
    EXPECT_EQ(listedIngredients(d), live);
    d.chooseIngredient(item);
    EXPECT_EQ(chosenGrid(d), liveGrid);
    EXPECT_EQ(suggestedCsvName(d), QStringLiteral("by_machine_type_2025-03") +
                                       savedAt.toString(QStringLiteral("'_cached_'yyyy-MM-dd_HH-mm")) +
                                       QStringLiteral(".csv"));

    // Opened anew while the server is down: the categories and items come from the copy as well.
    d.open(DashboardSection::Home);
    d.open(DashboardSection::ByMachineType);
    ASSERT_TRUE(offline(d));
    EXPECT_TRUE(waitUntil([&] { return listedIngredients(d) == live; }, 5000))
        << listedIngredients(d).join(u'|').toStdString();

    // Never loaded: nothing to fall back on.
    d.click(QStringLiteral("previousMonthButton"));
    ASSERT_TRUE(d.settled());
    EXPECT_NE(d.inSection("connectionError"), nullptr);
    const QWidget* leftBanner = d.inSection("offlineBanner");
    EXPECT_EQ(leftBanner, nullptr) << "state " << d.section()->state().index() << ", the banner "
                                   << (leftBanner && leftBanner->isHidden() ? "hidden" : "shown");
    d.click(QStringLiteral("nextMonthButton"));
    ASSERT_TRUE(offline(d));

    d.server.start();
    d.click(QStringLiteral("offlineRetryButton"));
    ASSERT_TRUE(waitUntil(
        [&] {
            return d.section() &&
                   std::holds_alternative<tessaro::monthState::Content>(d.section()->state()) &&
                   !d.section()->offlineSince();
        },
        20000));
    EXPECT_EQ(d.inSection("offlineBanner"), nullptr);
    EXPECT_EQ(listedIngredients(d), live);
}

// A kept month that no longer reads (damaged on the disk) is the connection notice, and is
// dropped; a logout takes every kept month with the key.
TEST(OfflineCache, ADamagedCopyIsDroppedAndLogoutForgetsEveryMonth) {
    LiveDashboard d({}, QDate(2025, 3, 14));
    d.open(DashboardSection::ByOperator);
    ASSERT_TRUE(d.loaded());
    d.open(DashboardSection::Consumption);
    ASSERT_TRUE(d.loaded());
    cache().waitForDone();
    const QString operators =
        QDir(cache().folder()).filePath(QStringLiteral("monthly-breakdown-by-operator-2025-03.json"));
    ASSERT_TRUE(QFile::exists(operators));
    ASSERT_TRUE(writeFile(operators, R"({"year":2025,"month":3,"items":[{"item_na)"));

    d.server.stop();
    d.open(DashboardSection::ByOperator);
    ASSERT_TRUE(d.settled());
    EXPECT_NE(d.inSection("connectionError"), nullptr);
    cache().waitForDone();
    EXPECT_FALSE(QFile::exists(operators));
    d.open(DashboardSection::Consumption);
    ASSERT_TRUE(offline(d)) << "the other month kept still reads";

    runSync(platform::ServiceRegistry::instance().get<tessaro::ApiService>().clearApiKey());
    EXPECT_TRUE(QDir(cache().folder()).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

} // namespace
