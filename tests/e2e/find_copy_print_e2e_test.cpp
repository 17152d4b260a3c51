#include "app/interface/features/analyses/analysis_section.h"
#include "tests/support/live_dashboard.h"

#include <QClipboard>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPdfWriter>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using tessaro::DashboardSection;

const tessaro::IngredientListModel* ingredients(const LiveDashboard& d) {
    return d.inSection<tessaro::IngredientPanel>("ingredientPanel")->model();
}

// The list as shown: ingredient names, and each category header by its spoken text.
QStringList shownRows(const LiveDashboard& d) {
    QStringList rows;
    const auto* model = ingredients(d);
    for (int row = 0; row < model->rowCount(); ++row) {
        const auto* entry = model->entry(row);
        rows.append(entry ? entry->itemName
                          : QStringLiteral("# ") +
                                model->data(model->index(row), Qt::AccessibleTextRole).toString());
    }
    return rows;
}

// Types a text one key at a time, accented letters too.
void type(QWidget* field, const QString& text) {
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(field, &press);
    }
}

// March 2025 by machine type, Decaf beans chosen by mouse.
struct DecafMarch : LiveDashboard {
    DecafMarch() : LiveDashboard({}, QDate(2025, 3, 14)) {
        open(DashboardSection::ByMachineType);
        loaded();
        chooseIngredient(QStringLiteral("Decaf beans"));
    }
};

// The sample's names carry no accents: typed accents and capitals still find them, the category
// headers keep the month's count and total, the choice stays, Escape brings the whole list back.
TEST(FindAnIngredient, TypedCaseAndAccentsFindTheServersNames) {
    DecafMarch d;
    ASSERT_EQ(d.section()->selectedItemName(), QStringLiteral("Decaf beans"));
    const QStringList all = shownRows(d);
    const qsizetype decafRow = all.indexOf(QStringLiteral("Decaf beans"));
    ASSERT_GT(decafRow, 0);
    QString decafHeader;
    for (qsizetype row = decafRow; row >= 0 && decafHeader.isEmpty(); --row)
        if (all[row].startsWith(u'#'))
            decafHeader = all[row];

    QTest::keyClick(d.grid(), Qt::Key_F, Qt::ControlModifier);
    auto* field = d.inSection<QLineEdit>("ingredientFilter");
    ASSERT_TRUE(field->hasFocus());
    type(field, QStringLiteral("DÉCAF"));
    EXPECT_EQ(shownRows(d), (QStringList{decafHeader, QStringLiteral("Decaf beans")}));
    EXPECT_TRUE(decafHeader.contains(QStringLiteral("Coffee"))) << decafHeader.toStdString();

    field->clear();
    type(field, QStringLiteral("bÊans"));
    QStringList beans;
    for (const QString& row : shownRows(d))
        if (!row.startsWith(u'#'))
            beans.append(row);
    EXPECT_EQ(beans, (QStringList{QStringLiteral("Decaf beans"), QStringLiteral("Espresso beans")}));
    for (const QString& row : shownRows(d)) {
        if (row.startsWith(u'#')) {
            EXPECT_TRUE(all.contains(row)) << "a header as the whole month shows it: " << row.toStdString();
        }
    }
    EXPECT_EQ(d.section()->selectedItemName(), QStringLiteral("Decaf beans"));
    EXPECT_TRUE(ingredients(d)->isSelected(ingredients(d)->rowOf(QStringLiteral("Decaf beans"))));

    QTest::keyClick(field, Qt::Key_Escape);
    EXPECT_TRUE(field->text().isEmpty());
    EXPECT_EQ(shownRows(d), all);
}

// Ctrl+C on the grid: the header row, then a line per machine type, tab-separated, as a
// spreadsheet pastes it; Espresso Pro's week 13 is in its column.
TEST(CopyAGrid, ControlCPutsTheSectionsGridOnTheClipboard) {
    DecafMarch d;
    QGuiApplication::clipboard()->clear();
    d.grid()->setFocus();
    QTest::keyClick(d.grid(), Qt::Key_C, Qt::ControlModifier);
    const QStringList lines = QGuiApplication::clipboard()->text().split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), d.reader().rows());
    const QStringList header = lines[0].split(u'\t');
    EXPECT_EQ(header.value(0), QString());
    const qsizetype w13 = header.indexOf(QStringLiteral("W13"));
    ASSERT_GT(w13, 0) << lines[0].toStdString();
    QStringList espressoPro;
    for (const QString& line : lines)
        if (line.startsWith(QStringLiteral("Espresso Pro\t")))
            espressoPro = line.split(u'\t');
    ASSERT_EQ(espressoPro.size(), header.size());
    EXPECT_EQ(espressoPro[w13], QStringLiteral("12.6 kg"));
}

// The words of a PDF's pages, through pdftotext; one text per page.
QStringList pdfPages(const QString& path, int pages) {
    QStringList texts;
    for (int page = 1; page <= pages; ++page) {
        QProcess pdftotext;
        pdftotext.start(QStringLiteral("pdftotext"),
                        {QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"),
                         QString::number(page), QStringLiteral("-layout"), path, QStringLiteral("-")});
        if (!pdftotext.waitForFinished(20000) || pdftotext.exitCode() != 0)
            return {};
        texts.append(QString::fromUtf8(pdftotext.readAllStandardOutput()));
    }
    return texts;
}

// The print button (and Ctrl+P) open the preview of what prints; the same pages saved as PDF read
// back with the section's title and month on every page, the chosen week's cell and its machines.
TEST(PrintASection, ThePreviewOpensAndThePdfReadsBackWithTitleCellAndMachines) {
    DecafMarch d;
    d.click(d.cell(QStringLiteral("Espresso Pro"), 13));
    ASSERT_TRUE(d.drillDownShown());

    QTest::keyClick(d.grid(), Qt::Key_P, Qt::ControlModifier);
    QPrintPreviewDialog* preview = nullptr;
    ASSERT_TRUE(
        waitUntil([&] { return (preview = d.section()->findChild<QPrintPreviewDialog*>()) != nullptr; }));
    ASSERT_TRUE(waitUntil([&] { return preview->isVisible(); }));
    auto* pages = preview->findChild<QPrintPreviewWidget*>();
    ASSERT_NE(pages, nullptr);
    EXPECT_TRUE(waitUntil([&] { return pages->pageCount() >= 2; })) << pages->pageCount();
    QTest::keyClick(preview, Qt::Key_Escape);
    EXPECT_TRUE(waitUntil([&] { return d.section()->findChild<QPrintPreviewDialog*>() == nullptr; }));

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("march.pdf"));
    int printed = 0;
    {
        QPdfWriter pdf(path);
        pdf.setPageSize(QPageSize(QPageSize::A4));
        printed = platform::printDocument(pdf, d.section()->printedDocument());
    }
    ASSERT_GE(printed, 2) << "the ingredients, the grid and the machines fill more than a page";
    const QStringList texts = pdfPages(path, printed);
    ASSERT_EQ(texts.size(), printed) << "pdftotext (poppler-utils) must be installed";
    for (int page = 0; page < printed; ++page) {
        EXPECT_TRUE(texts[page].contains(QStringLiteral("Analysis by Machine Type · March 2025")))
            << page << texts[page].left(400).toStdString();
        EXPECT_TRUE(texts[page].contains(QStringLiteral("Page %1 of %2").arg(page + 1).arg(printed))) << page;
    }
    // The machines (seven in that week) run over to page 2, which starts them under their header row again.
    const QStringList secondPage = texts[1].split(u'\n', Qt::SkipEmptyParts);
    ASSERT_GE(secondPage.size(), 2);
    EXPECT_TRUE(secondPage[1].contains(QStringLiteral("Machine")) &&
                secondPage[1].contains(QStringLiteral("Visits")))
        << texts[1].toStdString();
    const QString all = texts.join(u'\n');
    QString espressoPro;
    for (const QString& line : all.split(u'\n'))
        if (line.contains(QStringLiteral("Espresso Pro")) && line.contains(QStringLiteral("kg")))
            espressoPro = line;
    EXPECT_TRUE(espressoPro.contains(QStringLiteral("12.6 kg"))) << espressoPro.toStdString();
    EXPECT_TRUE(all.contains(QStringLiteral("742.8 g/vis · mean 695.2 · median 604.6 · +0.2 σ")));
    EXPECT_TRUE(all.contains(QStringLiteral("TS-Es-10007"))) << all.toStdString();
    EXPECT_TRUE(all.contains(QStringLiteral("Decaf beans")));
}

} // namespace
