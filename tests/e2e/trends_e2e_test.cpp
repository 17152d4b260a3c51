#include "app/domain/services/api_service.h"
#include "app/interface/features/analyses/ingredient_panel.h"
#include "app/interface/features/analyses/trend_chart.h"
#include "app/interface/features/analyses/trends_section.h"
#include "app/interface/startup.h"
#include "platform/core/env_file.h"
#include "platform/core/file_cache.h"
#include "tests/support/app_services.h"
#include "tests/support/grid_reading.h"
#include "tests/support/run_sync.h"
#include "tests/support/running_devserver.h"
#include "tests/support/seasonal_sample.h"
#include "tests/support/wait.h"

#include <QAbstractItemView>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

using namespace tessaro;

// The trends against tessaro-devserver's seasonal history (months from January 2023).
struct LiveTrends : SeasonalSample {
    std::unique_ptr<TrendsSection> section;

    explicit LiveTrends(QStringList options = {}) : SeasonalSample(std::move(options)) {}
    void open(int year, int month) {
        section = std::make_unique<TrendsSection>(*sectionKind(DashboardSection::Trends), year, month, true);
        section->resize(1280, 800);
        section->show();
    }
    bool done() const {
        return waitUntil([&] { return section->loader().isDone(); }, 30000);
    }
    template <typename W = QWidget>
    W* find(const char* name) const {
        return section->findChild<W*>(QLatin1String(name));
    }
    void choose(const QString& name) const {
        emit section->findChild<IngredientPanel*>()->ingredientChosen(name);
    }
};

// Twelve months on screen from 24 loaded; one that fails is a gap, counted, and Retry brings it.
TEST(TrendsEndToEnd, TwelveMonthsArriveAFailingMonthIsAGapAndRetryFillsIt) {
    LiveTrends t({QStringLiteral("--fail-status"),
                  QStringLiteral("/api/results/monthly-breakdown?year=2025&month=2=500")});
    t.open(2025, 3);
    ASSERT_TRUE(t.done());
    EXPECT_EQ(t.section->loader().failed(), 1);
    ASSERT_NE(t.find<QLabel>("monthsMissing"), nullptr);
    const auto missingSaid = [&] { return t.find<QLabel>("monthsMissing")->text() == u"1 month missing"; };
    ASSERT_TRUE(waitUntil(missingSaid, 2000)) << t.section->loader().missing() << " missing";
    ASSERT_FALSE(t.section->trends().isEmpty());
    const IngredientTrend trend = t.section->trends().first();
    t.choose(trend.itemName);
    const auto* chart = t.find<TrendChart>("trendChart");
    ASSERT_EQ(chart->bars().size(), 12);
    EXPECT_TRUE(chart->bars().last().shown);
    EXPECT_FALSE(chart->bars()[10].quantity.has_value()) << "February 2025, the failed month, is a gap";
    EXPECT_TRUE(chart->bars()[9].quantity.has_value());
    // The table says what the bars show: a header, then a row per month, the month shown chosen.
    const GridReader table{t.find<QTableView>("weekGridTable")};
    ASSERT_EQ(table.rows(), 13);
    EXPECT_EQ(table.text(12, 0), QStringLiteral("March 2025"));
    EXPECT_TRUE(table.spoken(11, 1).isEmpty()) << "nothing said for the gap";
    EXPECT_TRUE(table.tinted(12));
    EXPECT_TRUE(
        t.find<QLabel>("trendForecast")->text().contains(QStringLiteral("next month · typical error ±")))
        << t.find<QLabel>("trendForecast")->text().toStdString();
    EXPECT_FALSE(t.find<QLabel>("trendMethod")->text().isEmpty());

    // Retry asks for the failed month again; the server still fails it, so it stays counted.
    auto* retry = t.find<QPushButton>("monthsRetryButton");
    ASSERT_TRUE(waitUntil([&] { return retry->isVisible(); }, 2000));
    retry->click();
    ASSERT_TRUE(t.done());
    EXPECT_EQ(t.section->loader().failed(), 1);
    EXPECT_TRUE(waitUntil(missingSaid, 2000));
}

// The month shown failed: its ingredients are listed with no figures, as the detail says "–", not
// as "0 g · 0 visits".
TEST(TrendsEndToEnd, AFailedMonthShownListsNoFigures) {
    LiveTrends t({QStringLiteral("--fail-status"),
                  QStringLiteral("/api/results/monthly-breakdown?year=2025&month=3=500")});
    t.open(2025, 3);
    ASSERT_TRUE(t.done());
    const auto* list = t.find<IngredientPanel>("ingredientPanel")->findChild<QAbstractItemView*>();
    ASSERT_NE(list, nullptr);
    QStringList said;
    for (int row = 0; row < list->model()->rowCount(); ++row)
        said.append(list->model()->index(row, 0).data(Qt::AccessibleTextRole).toString());
    EXPECT_FALSE(said.filter(QStringLiteral(", –, –")).isEmpty()) << said.join(u'\n').toStdString();
    EXPECT_TRUE(said.filter(QStringLiteral("0 visits")).isEmpty()) << said.join(u'\n').toStdString();
    EXPECT_TRUE(said.filter(QRegularExpression(QStringLiteral(", 0 k?g$"))).isEmpty())
        << "no group total of nothing";
    t.choose(t.section->trends().first().itemName);
    EXPECT_EQ(t.find<QLabel>("detailTotal")->text(), QStringLiteral("–"));
}

// A month change while the months are on their way: the months of the month left are called off
// (the server is asked for no more of them) and none of their answers is applied.
TEST(TrendsEndToEnd, AMonthChangeCallsOffTheMonthsOnTheirWay) {
    LiveTrends t({QStringLiteral("--latency-ms"), QStringLiteral("150")});
    t.open(2025, 3);
    settle(); // the first four months asked for
    ASSERT_FALSE(t.section->loader().isDone());
    QSignalSpy arrivals(&t.section->loader(), &TrendsLoader::monthArrived);
    t.section->setMonth(2024, 3);
    ASSERT_TRUE(t.done());
    settle();
    EXPECT_EQ(arrivals.count(), TrendsLoader::kMonths) << "only March 2024's months arrive";
    const QList<TrendsLoader::Month>& months = t.section->loader().months();
    EXPECT_EQ(months.last().year, 2024);
    EXPECT_EQ(months.last().month, 3);
    // April to December 2022 come before the sample's history: no data, counted missing.
    EXPECT_EQ(t.section->loader().missing(), 9);
    EXPECT_EQ(t.section->loader().failed(), 0);
    // The server was asked for no more than the four months of March 2025 then on their way and
    // March 2024's 24 (it notes a request once answered, so fewer may be counted yet).
    const auto asked = QString::fromUtf8(t.server.process.readAllStandardError())
                           .count(QStringLiteral("GET /api/results/monthly-breakdown -> "));
    EXPECT_LE(asked, TrendsLoader::kMonths + TrendsLoader::kInFlight);
    // What is shown is what March 2024 opened afresh shows.
    const QList<IngredientTrend> changed = t.section->trends();
    t.open(2024, 3);
    ASSERT_TRUE(t.done());
    const QList<IngredientTrend> fresh = t.section->trends();
    ASSERT_EQ(changed.size(), fresh.size());
    for (qsizetype i = 0; i < fresh.size(); ++i) {
        EXPECT_EQ(changed[i].itemName, fresh[i].itemName);
        ASSERT_EQ(changed[i].months.size(), fresh[i].months.size());
        for (qsizetype m = 0; m < fresh[i].months.size(); ++m)
            EXPECT_TRUE(changed[i].months[m].quantity == fresh[i].months[m].quantity &&
                        changed[i].months[m].visits == fresh[i].months[m].visits)
                << fresh[i].itemName.toStdString() << " month " << m;
    }
}

// The server gone: every month kept on this computer comes back under the offline banner.
TEST(TrendsEndToEnd, TheServerGoneShowsTheKeptMonths) {
    LiveTrends t;
    t.open(2025, 3);
    ASSERT_TRUE(t.done());
    EXPECT_EQ(t.section->loader().missing(), 0);
    platform::ServiceRegistry::instance().get<platform::FileCache>().waitForDone();
    t.server.stop();
    t.open(2025, 3);
    ASSERT_TRUE(t.done());
    EXPECT_EQ(t.section->loader().failed(), 0);
    ASSERT_TRUE(t.section->loader().offlineSince().has_value());
    EXPECT_NE(t.find("offlineBanner"), nullptr);
    EXPECT_FALSE(t.section->trends().isEmpty());
    settle();
    EXPECT_TRUE(t.section->findChild<IngredientPanel*>()->isVisible()) << "the months under the banner";
    // A month never loaded: a gap, and the failure counted.
    t.section->setMonth(2025, 4);
    ASSERT_TRUE(t.done());
    EXPECT_EQ(t.section->loader().failed(), 1);
}

} // namespace
