#include "app/interface/features/analyses/section_kinds.h"
#include "app/interface/features/analyses/trend_chart.h"
#include "app/interface/features/analyses/watch_section.h"
#include "app/interface/startup.h"
#include "platform/core/env_file.h"
#include "platform/widgets/printed_document.h"
#include "tests/support/app_services.h"
#include "tests/support/grid_reading.h"
#include "tests/support/run_sync.h"
#include "tests/support/seasonal_sample.h"
#include "tests/support/wait.h"

#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QLabel>
#include <QListView>
#include <QPdfWriter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

using namespace tessaro;

// The machines to watch against tessaro-devserver's seasonal history, in which a few machines
// overfill one ingredient month after month.
struct LiveWatch : SeasonalSample {
    std::unique_ptr<WatchSection> section;

    explicit LiveWatch(QStringList options = {}) : SeasonalSample(std::move(options)) {
        section = std::make_unique<WatchSection>(*sectionKind(DashboardSection::Watch), 2025, 3, true);
        section->resize(1280, 800);
        section->show();
    }
    bool shown() const {
        return waitUntil(
            [&] {
                return section->loader().isDone() && section->entriesCurrent() &&
                       !section->shownEntries().isEmpty();
            },
            30000);
    }
    template <typename W = QWidget>
    W* find(const char* name) const {
        return section->findChild<W*>(QLatin1String(name));
    }
};

// Six months from the sample server, one failing: a gap with Retry; the machines in the habit of
// overfilling lead the list; the filter, the keyboard and the chosen machine's months.
TEST(WatchEndToEnd, TheHabitualMachinesLeadAFailingMonthIsAGapAndTheChosenMachineShowsItsMonths) {
    LiveWatch t({QStringLiteral("--fail-status"),
                 QStringLiteral("/api/results/monthly-breakdown-by-machine-type?year=2025&month=1=500")});
    ASSERT_TRUE(t.shown());
    EXPECT_EQ(t.section->loader().failed(), 1);
    // The section shows the months at the event loop's next turn after the last one came, which
    // may be the failing one.
    ASSERT_TRUE(waitUntil([&] { return t.find<QLabel>("monthsMissing")->text() == u"1 month missing"; }));
    auto* retry = t.find<QPushButton>("monthsRetryButton");
    ASSERT_TRUE(waitUntil([&] { return retry->isVisible(); }));

    // The sample's habitual machines (one in nine) are all listed, flagged in most months.
    const QList<WatchEntry>& entries = t.section->entries();
    for (const char* serial : {"10028", "10091", "10154", "10217"}) {
        const auto found = std::find_if(entries.begin(), entries.end(), [&](const WatchEntry& e) {
            return e.serialNumber().endsWith(QLatin1String(serial));
        });
        ASSERT_NE(found, entries.end()) << serial;
        EXPECT_GE(found->flaggedMonths, 3) << serial;
    }
    for (qsizetype i = 1; i < entries.size(); ++i) {
        if (entries[i].unit() == entries[i - 1].unit()) {
            EXPECT_GE(entries[i - 1].quantityAbove, entries[i].quantityAbove) << "ranked at " << i;
        }
    }
    ASSERT_FALSE(entries.first().month(3).arrived) << "January 2025, the failed month, is a gap";

    // Retry asks for the failed month again; the server still fails it, so it stays a gap.
    QTest::mouseClick(retry, Qt::LeftButton);
    ASSERT_TRUE(
        waitUntil([&] { return t.section->loader().isDone() && t.section->entriesCurrent(); }, 30000));
    EXPECT_EQ(t.section->loader().failed(), 1);
    EXPECT_TRUE(waitUntil([&] { return t.find<QLabel>("monthsMissing")->text() == u"1 month missing"; }));

    // One ingredient: only its machines.
    auto* filter = t.find<QComboBox>("watchIngredientFilter");
    const QString ingredient = t.section->entries().first().itemName();
    const int at = filter->findData(ingredient);
    ASSERT_GT(at, 0);
    filter->setFocus();
    filter->setCurrentIndex(at);
    emit filter->activated(at);
    ASSERT_FALSE(t.section->shownEntries().isEmpty());
    for (const WatchEntry& entry : t.section->shownEntries())
        EXPECT_EQ(entry.itemName(), ingredient);

    // The keyboard chooses: the first machine, then the next with the arrow.
    auto* list = t.find<QListView>("watchList");
    list->setFocus();
    QTest::keyClick(list, Qt::Key_Home);
    ASSERT_TRUE(t.section->chosenEntry().has_value());
    EXPECT_EQ(t.section->chosenEntry()->serialNumber(), t.section->shownEntries().first().serialNumber());
    if (t.section->shownEntries().size() > 1) {
        QTest::keyClick(list, Qt::Key_Down);
        EXPECT_EQ(t.section->chosenEntry()->serialNumber(), t.section->shownEntries()[1].serialNumber());
    }
    const WatchEntry chosen = *t.section->chosenEntry();
    EXPECT_TRUE(list->model()
                    ->index(list->currentIndex().row(), 0)
                    .data(Qt::AccessibleTextRole)
                    .toString()
                    .contains(u"selected"));

    // Its months: six bars and a row per month under a header, the month shown last and chosen;
    // its days of the latest month that flags it.
    EXPECT_EQ(t.find<QLabel>("detailTitle")->text(),
              chosen.serialNumber() + QStringLiteral(" · ") + chosen.itemName());
    EXPECT_EQ(t.find<TrendChart>("watchWeeksChart")->bars().size(), 6);
    const GridReader table{t.find<QTableView>("weekGridTable")};
    ASSERT_EQ(table.rows(), 7);
    EXPECT_EQ(table.text(6, 0), QStringLiteral("Mar 2025"));
    EXPECT_TRUE(table.tinted(6));
    EXPECT_FALSE(t.find<TrendChart>("watchDaysChart")->bars().isEmpty());
    EXPECT_TRUE(t.find<TrendChart>("watchDaysChart")->accessibleName().startsWith(u"Days of "));

    // Printed: the list and the chosen machine.
    QTemporaryDir folder;
    QPdfWriter pdf(folder.filePath(QStringLiteral("watch.pdf")));
    const platform::PrintedDocument document = t.section->printedDocument();
    EXPECT_EQ(document.title, QStringLiteral("Machines to watch · March 2025"));
    EXPECT_GE(platform::printDocument(pdf, document), 1);
    ASSERT_GE(document.blocks.size(), 2);
    EXPECT_EQ(document.blocks[0].table.size(), t.section->shownEntries().size() + 1);

    // The CSV: named after the month, the list as shown.
    QString suggested;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* dialog = qobject_cast<QFileDialog*>(widget); dialog && dialog->isVisible()) {
                suggested = dialog->selectedFiles().value(0);
                dialog->setDirectory(folder.path());
                dialog->selectFile(QStringLiteral("watch.csv"));
                QMetaObject::invokeMethod(dialog, "accept", Qt::QueuedConnection);
                poll.stop();
            }
    });
    poll.start(20);
    t.section->_exportCsv();
    QFile file(folder.filePath(QStringLiteral("watch.csv")));
    ASSERT_TRUE(waitUntil([&] { return file.exists() && file.size() > 0; }, 10000));
    EXPECT_TRUE(suggested.endsWith(u"watch_list_2025-03.csv")) << suggested.toStdString();
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = file.readAll().split('\n');
    EXPECT_TRUE(lines.first().startsWith("Serial Number,Item,Machine Type,"));
    EXPECT_EQ(lines.size(), t.section->shownEntries().size() + 1);
}

// A month change calls off the months on their way: only the new month's are shown.
TEST(WatchEndToEnd, AMonthChangeCallsOffTheMonthsOnTheirWay) {
    LiveWatch t({QStringLiteral("--latency-ms"), QStringLiteral("150")});
    ASSERT_TRUE(waitUntil([&] { return t.section->loader().arrived() > 0; }, 10000));
    t.section->setMonth(2024, 6);
    ASSERT_TRUE(t.shown());
    const auto& months = t.section->loader().months();
    ASSERT_EQ(months.size(), 6);
    EXPECT_EQ(months.last().month, 6);
    EXPECT_EQ(months.first().month, 1);
    for (const WatchEntry& entry : t.section->entries())
        EXPECT_EQ(entry.month(entry.monthCount() - 1).year, 2024);
}

} // namespace
