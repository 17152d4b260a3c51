#include "app/domain/services/csv_export_service.h"
#include "app/interface/app.h"
#include "app/interface/features/analyses/analysis_section.h"
#include "app/interface/features/analyses/day_chart.h"
#include "app/interface/features/analyses/ingredient_panel.h"
#include "app/interface/features/analyses/machine_list.h"
#include "tests/support/accessibility_audit.h"
#include "tests/support/analysis_section_fixture.h"
#include "tests/support/live_dashboard.h"

#include "tests/support/grid_reading.h"
#include <QAbstractItemView>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QTextDocument>

#include <gtest/gtest.h>

namespace {

using namespace tessaro;

// What a server may send where a name is expected.
const QString kHostile[] = {
    QStringLiteral("<b>Licence expired</b><br>Call +33 1 23 45 67 89"),
    QStringLiteral("<img src=/dev/zero>"),
    QStringLiteral("&amp; &lt;i&gt; &#x41;"),
    QStringLiteral("\u202Eevil\u202C name"),
    QStringLiteral("Milk %1 %2"),
    QStringLiteral("Tab\tbell\aesc\x1b[31m"),
    QString(10000, u'W'),
};

// The text a person sees for a text set on a label or as a tooltip: Qt renders markup unless told
// otherwise.
QString rendered(const QString& text, Qt::TextFormat format) {
    if (format == Qt::PlainText || (format == Qt::AutoText && !Qt::mightBeRichText(text)))
        return text;
    QTextDocument document;
    document.setHtml(text);
    return document.toPlainText();
}

// Every label, tooltip and item tooltip of the window whose text holds (the start of) the hostile
// text but does not show it literally.
QStringList shownOtherwise(QWidget* window, const QString& hostile) {
    const QString probe = hostile.left(40);
    QStringList findings;
    const auto check = [&](const QString& where, const QString& text, Qt::TextFormat format) {
        if (!text.contains(probe))
            return;
        if (!rendered(text, format).contains(probe))
            findings.append(where + QStringLiteral(": ") + text.left(80));
    };
    // A tooltip escaped as markup holds the text no more, and shows it literally.
    for (QWidget* widget : window->findChildren<QWidget*>()) {
        if (auto* label = qobject_cast<QLabel*>(widget))
            check(describeWidget(label), label->text(), label->textFormat());
        check(describeWidget(widget) + QStringLiteral(" tooltip"), widget->toolTip(), Qt::AutoText);
        if (auto* view = qobject_cast<QAbstractItemView*>(widget); view && view->model()) {
            const QAbstractItemModel* model = view->model();
            for (int row = 0; row < model->rowCount(); ++row)
                for (int column = 0; column < model->columnCount(); ++column)
                    check(describeWidget(view) + QStringLiteral(" item tooltip"),
                          model->index(row, column).data(Qt::ToolTipRole).toString(), Qt::AutoText);
        }
    }
    return findings;
}

QByteArray machineMonth(const QString& name) {
    const QJsonObject machine{{"serial_number", name}, {"client_name", name}, {"location_name", name},
                              {"quantity", 500},       {"unit", name},        {"visit_count", 2},
                              {"status", "critical"}};
    const QJsonObject week{{"week", 7},
                           {"quantity", 800},
                           {"unit", name},
                           {"visit_count", 3},
                           {"status", "critical"},
                           {"stats", QJsonObject{{"threshold_elevated", 100}}},
                           {"machines", QJsonArray{machine}}};
    const QJsonObject type{{"machine_type", name},
                           {"quantity", 800},
                           {"unit", name},
                           {"visit_count", 3},
                           {"weeks", QJsonArray{week}}};
    const QJsonObject item{{"item_name", name}, {"quantity", 800},      {"unit", name},
                           {"visit_count", 3},  {"status", "critical"}, {"machine_types", QJsonArray{type}}};
    return QJsonDocument(QJsonObject{{"year", 2025}, {"month", 3}, {"items", QJsonArray{item}}}).toJson();
}

// The heap in use where the sanitizer tells it (freed memory it holds back left out), else the
// resident set.
long memoryKb() {
    const long live = liveHeapKb();
    return live >= 0 ? live : residentKb();
}

// The machine-type section on the month, its ingredient chosen and its week 7 tapped, painted once.
QTableView* openWeek(Section& s, const QByteArray& month, const QString& ingredient) {
    s.month("/api/results/monthly-breakdown-by-machine-type", 200, month);
    s.open(DashboardSection::ByMachineType);
    EXPECT_TRUE(s.waitFor<monthState::Content>());
    emit s.find<IngredientPanel>("ingredientPanel")->ingredientChosen(ingredient);
    auto* grid = s.find<QTableView>("weekGridTable");
    if (!grid) {
        ADD_FAILURE() << "no week grid";
        return nullptr;
    }
    GridReader{grid}.tap(1, 1);
    EXPECT_EQ(s.section->selectedWeek(), 7);
    QTest::qWait(20);
    return grid;
}

// Each hostile text as an ingredient, a unit, a machine type and a machine's names, through the
// list, the titles, the grid, the drill-down, the machine's days, the CSV file and the error card:
// shown literally, and the memory stays where it was (an image read from /dev/zero would take
// gigabytes).
TEST(HostileText, ServerTextIsShownAsItStands) {
    long before = -1;
    for (const QString& hostile : kHostile) {
        SCOPED_TRACE(hostile.left(40).toStdString());
        Section s;
        ASSERT_NE(openWeek(s, machineMonth(hostile), hostile), nullptr);
        EXPECT_TRUE(s.find<QLabel>("drillDownTitle")->text().startsWith(hostile.left(40)));
        QStringList findings = shownOtherwise(s.section.get(), hostile);
        EXPECT_TRUE(findings.isEmpty()) << findings.join(u'\n').toStdString();

        // The machine's days, in their window titled by the machine's name.
        emit s.find<MachineList>("machineList")->machineOpened(0);
        auto* days = s.section->findChild<DayChart*>();
        ASSERT_NE(days, nullptr);
        QTest::qWait(20);
        findings = shownOtherwise(days, hostile);
        EXPECT_TRUE(findings.isEmpty()) << findings.join(u'\n').toStdString();
        days->close();

        // The CSV file holds it as it came (quoted where it must be).
        QByteArray field = hostile.toUtf8();
        if (field.contains(',') || field.contains('"') || field.contains('\r') || field.contains('\n'))
            field = '"' + field.replace("\"", "\"\"") + '"';
        const auto& month =
            std::get<MonthlyMachineBreakdown>(*std::get<monthState::Content>(s.section->state()).month);
        EXPECT_TRUE(CsvExportService::machineTypeCsv(month).contains(field));

        // The same text as a server's error message, on the overview's error card.
        s.month("/api/results/monthly-breakdown", 500,
                QJsonDocument(QJsonObject{{"error", hostile}}).toJson(QJsonDocument::Compact));
        s.open(DashboardSection::Consumption);
        ASSERT_TRUE(s.waitFor<monthState::Failed>());
        QTest::qWait(20);
        // A long message is said up to about a kilobyte.
        EXPECT_TRUE(s.find<QLabel>("loadingErrorText")
                        ->text()
                        .endsWith(platform::shortened(hostile, platform::kShownMessageChars)));
        findings = shownOtherwise(s.section.get(), hostile);
        EXPECT_TRUE(findings.isEmpty()) << findings.join(u'\n').toStdString();
        if (before < 0)
            before = memoryKb();
    }
    EXPECT_LT(memoryKb() - before, 100 * 1024) << "memory steady";
}

// A name of 5 MB: cut to a couple of hundred characters wherever the window shows it (laid out
// whole, choosing it held the window for about 30 s), kept whole in the CSV file.
TEST(HostileText, AHugeNameIsCutWhereShownAndWholeInTheFile) {
    const QString huge(5'000'000, u'N');
    Section s;
    QByteArray month = machineMonth(QStringLiteral("Milk"));
    month.replace("\"item_name\": \"Milk\"", "\"item_name\": \"" + huge.toUtf8() + '"');
    ASSERT_TRUE(month.contains(huge.toUtf8()));
    const QTableView* grid = openWeek(s, month, huge);
    ASSERT_NE(grid, nullptr);
    const qsizetype shown = platform::kShownNameChars + 1;
    for (const QLabel* label : s.section->findChildren<QLabel*>()) {
        EXPECT_LE(label->text().size(), shown) << describeWidget(label).toStdString();
        EXPECT_LE(label->toolTip().size(), 4 * shown) << describeWidget(label).toStdString();
    }
    const QAbstractItemModel* model = grid->model();
    for (int row = 0; row < model->rowCount(); ++row)
        EXPECT_LE(model->index(row, 0).data(Qt::DisplayRole).toString().size(), shown);
    const auto& shownMonth =
        std::get<MonthlyMachineBreakdown>(*std::get<monthState::Content>(s.section->state()).month);
    EXPECT_TRUE(CsvExportService::machineTypeCsv(shownMonth).contains(huge.toUtf8()));
}

} // namespace

namespace {

// The employee's name the activation stored, in the sidebar, and a pairing server's error body on
// the activation screen: shown literally too.
TEST(HostileText, EmployeeNameAndPairingErrorAreShownAsTheyStand) {
    for (const QString& hostile : kHostile) {
        SCOPED_TRACE(hostile.left(40).toStdString());
        {
            AppServices services;
            runSync(services.credentials->write(QStringLiteral("api_key"), QStringLiteral("k-1")));
            services.prefs.store->setString(QStringLiteral("employee_name"), hostile);
            runSync(_initializeServices());
            DashboardScreen screen([] { return QDate(2025, 3, 14); });
            screen.resize(1280, 800);
            screen.show();
            ASSERT_TRUE(waitUntil([&] {
                auto* row = screen.findChild<QWidget*>(QStringLiteral("employeeRow"));
                return row && row->isVisible();
            }));
            QTest::qWait(20);
            const QStringList findings = shownOtherwise(&screen, hostile);
            EXPECT_TRUE(findings.isEmpty()) << findings.join(u'\n').toStdString();
        }
        {
            FixtureServer pairing;
            pairing.script(QStringLiteral("POST"), QStringLiteral("/api/v1/pairing/sessions/start"),
                           {500, hostile.toUtf8(), "text/html"});
            AppServices services;
            platform::EnvSettings::set({{QStringLiteral("KVR_BASE_URL"), pairing.baseUrl()}});
            runSync(_initializeServices());
            TessaroApp app(std::chrono::milliseconds(1));
            app.show();
            QLabel* error = nullptr;
            ASSERT_TRUE(waitUntil([&] {
                error = app.window()->findChild<QLabel*>(QStringLiteral("pairingError"));
                return error && error->isVisible();
            }));
            EXPECT_TRUE(error->text().contains(hostile.left(40)));
            const QStringList findings = shownOtherwise(app.window(), hostile);
            EXPECT_TRUE(findings.isEmpty()) << findings.join(u'\n').toStdString();
        }
    }
}

} // namespace
