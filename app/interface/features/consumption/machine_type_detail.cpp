#include "app/interface/features/consumption/machine_type_detail.h"

#include "app/domain/utils/quantity_formatter.h"
#include "app/interface/features/consumption/consumption_detail.h"
#include "app/interface/l10n/app_localizations.h"
#include "app/interface/theme/app_theme.h"
#include "app/interface/widgets/status_dots.h"
#include "app/interface/widgets/week_grid.h"
#include "platform/widgets/elided_label.h"
#include "platform/widgets/material_symbols.h"
#include "platform/widgets/symbol_label.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMap>
#include <QScrollArea>
#include <QStackedLayout>
#include <QTableWidget>

#include <set>

namespace tessaro {

namespace {

constexpr int kColumnWidth = 70;

QLabel* label(const QString& text, QWidget* parent, const char* name = nullptr) {
    auto* l = new QLabel(text, parent);
    if (name)
        l->setObjectName(QLatin1String(name));
    return l;
}

QString grey(QLabel* l) {
    l->setStyleSheet(QStringLiteral("color: palette(placeholder-text);"));
    return l->text();
}

// The type's marker: critical when any week is, elevated when any is, else none.
QString typeMarker(const MachineTypeBreakdown& type) {
    QString marker;
    for (const WeekMachineBreakdown& week : type.weeks) {
        if (week.isCritical())
            return QStringLiteral("critical");
        if (week.isElevated())
            marker = QStringLiteral("elevated");
    }
    return marker;
}

} // namespace

QWidget* buildStatsChip(const ConsumptionStats& stats, const std::optional<QString>& unit, QWidget* parent) {
    auto* legend = new QWidget(parent);
    legend->setObjectName(QStringLiteral("statsChip"));
    auto* row = new QHBoxLayout(legend);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    const auto chip = [&](const QString& dots, double threshold, const QColor& colour, const char* name,
                          const QString& spokenStatus) {
        const auto [value, unitText] = formatQuantityWithUnit(unit, threshold);
        auto* l = label(QStringLiteral("%1 ≥ %2 %3/vis").arg(dots, value, unitText), legend, name);
        QColor background = colour;
        background.setAlpha(38);
        l->setStyleSheet(
            QStringLiteral("QLabel { color: %1; background: %2; border-radius: 8px; padding: 2px 8px; }")
                .arg(colour.name(), background.name(QColor::HexArgb)));
        l->setAccessibleName(QStringLiteral("%1 ≥ %2 %3/vis").arg(spokenStatus, value, unitText));
        row->addWidget(l);
    };
    chip(QStringLiteral("●"), stats.thresholdElevated, kElevatedColour, "elevatedChip",
         QStringLiteral("elevated"));
    chip(QStringLiteral("●●"), stats.thresholdCritical, kCriticalColour, "criticalChip",
         QStringLiteral("critical"));
    return legend;
}

MachineTypeDetailPanel::MachineTypeDetailPanel(QWidget* parent)
    : DetailPanel(parent), m_pages(new QStackedLayout(this)), m_prompt(buildSelectionPrompt(this)),
      m_noItem(label(QString(), this, "detailNoItem")), m_detail(new QFrame(this)),
      m_title(new platform::ElidedLabel(m_detail)), m_total(label(QString(), m_detail, "detailTotal")),
      m_summary(label(QString(), m_detail, "detailSummary")),
      m_noData(label(QString(), m_detail, "detailNoData")), m_grid(new WeekGrid) {
    m_noItem->setAlignment(Qt::AlignCenter);
    grey(m_noItem);
    m_detail->setObjectName(QStringLiteral("machineTypeDetail"));
    m_title->setObjectName(QStringLiteral("detailTitle"));
    m_detail->setProperty("card", true);
    auto* layout = new QVBoxLayout(m_detail);
    layout->setContentsMargins(16, 16, 16, 16);
    auto* headline = m_headline = new QHBoxLayout;
    QFont titleFont = m_title->font();
    titleFont.setPixelSize(18);
    titleFont.setBold(true);
    m_title->setFont(titleFont);
    headline->addWidget(m_title);
    m_titleDots = new StatusDots(QString(), m_detail);
    headline->addWidget(m_titleDots);
    headline->addStretch(1);
    m_total->setFont(titleFont);
    headline->addWidget(m_total);
    layout->addLayout(headline);
    grey(m_summary);
    layout->addWidget(m_summary);
    auto* divider = new QFrame(m_detail);
    divider->setFrameShape(QFrame::HLine);
    layout->addWidget(divider);
    m_noData->setAlignment(Qt::AlignCenter);
    grey(m_noData);
    layout->addWidget(m_noData);
    auto* scroll = new QScrollArea(m_detail);
    scroll->setObjectName(QStringLiteral("detailBody"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setFocusPolicy(Qt::NoFocus);
    auto* column = new QWidget(scroll);
    m_body = new QVBoxLayout(column);
    m_body->setContentsMargins(0, 0, 0, 0);
    m_body->addWidget(m_grid);
    m_body->addStretch();
    scroll->setWidget(column);
    layout->addWidget(scroll, 1);
    m_pages->addWidget(m_prompt);
    m_pages->addWidget(m_noItem);
    m_pages->addWidget(m_detail);

    connect(m_grid, &WeekGrid::cellClicked, this, [this](int row, int column) {
        const qsizetype type = row - 1;
        const qsizetype week = column - 1;
        if (type < 0 || type >= m_rowTypes.size() || week < 0 || week >= m_columnWeeks.size() || !onDrillDown)
            return;
        const QString typeName = m_rowTypes[type];
        const qint64 weekNumber = m_columnWeeks[week];
        if (m_rowKey == typeName && m_week == weekNumber)
            onDrillDown(std::nullopt, std::nullopt); // the chosen cell again closes the machines
        else
            onDrillDown(typeName, weekNumber);
    });
}

void MachineTypeDetailPanel::showMonth(const AnalysisSection& section, const MonthData& month) {
    const std::optional<QString>& selected = section.selectedItemName();
    if (!selected) {
        m_pages->setCurrentWidget(m_prompt);
        return;
    }
    const auto& items = std::get<MonthlyMachineBreakdown>(month).items;
    const auto item = std::find_if(items.begin(), items.end(),
                                   [&](const ItemMachineBreakdown& i) { return i.itemName == *selected; });
    if (item == items.end()) {
        m_noItem->setText(AppLocalizations::of().noDataForPeriod());
        m_pages->setCurrentWidget(m_noItem);
        return;
    }
    showItem(*item, section.selectedRowKey(), section.selectedWeek());
    m_pages->setCurrentWidget(m_detail);
}

void MachineTypeDetailPanel::showItem(const ItemMachineBreakdown& item, const std::optional<QString>& rowKey,
                                      const std::optional<qint64>& selectedWeek) {
    const auto& l = AppLocalizations::of();
    m_rowKey = rowKey;
    m_week = selectedWeek;
    m_title->setFullText(item.itemName);
    auto* dots = new StatusDots(item.hasAnomaly() ? item.status : QString(), m_detail);
    delete m_headline->replaceWidget(m_titleDots, dots); // the old layout item is ours to delete
    delete m_titleDots;
    m_titleDots = dots;
    m_total->setText(formatQuantityString(item.unit, item.quantity));
    const QuantityText average = formatAvgPerVisit(item.visitCount, item.unit, item.quantity);
    m_summary->setText(QStringLiteral("%1 %2 · %3 %4 %5 · %6")
                           .arg(item.visitCount)
                           .arg(l.visits().toLower(), l.avgPerVisit(), average.first, average.second,
                                typeCountText(item.machineTypes.size())));

    // Week columns merged by number across types; the last entry of a (type, week) pair wins.
    std::set<qint64> weeks;
    QMap<std::pair<QString, qint64>, const WeekMachineBreakdown*> cells;
    for (const MachineTypeBreakdown& type : item.machineTypes)
        for (const WeekMachineBreakdown& week : type.weeks) {
            weeks.insert(week.week);
            cells.insert({type.machineType, week.week}, &week);
        }
    m_columnWeeks = QList<qint64>(weeks.begin(), weeks.end());
    const bool noGrid = item.machineTypes.isEmpty() || weeks.empty();
    m_noData->setText(l.noDataForPeriod());
    m_noData->setVisible(noGrid);
    m_grid->setVisible(!noGrid);
    if (m_drillDown) {
        m_body->removeWidget(m_drillDown);
        delete m_drillDown;
        m_drillDown = nullptr;
    }
    if (noGrid)
        return;

    const auto& colours = AppTheme::current().scheme;
    QList<GridRow> rows;
    GridRow top{{GridCell(QString(), QFont::Bold)}, colours.primaryContainer, {}};
    for (const qint64 week : m_columnWeeks)
        top.cells.append(GridCell(l.weekLabelPrefix() + QString::number(week), QFont::Bold));
    top.cells.append(GridCell(l.total(), QFont::Bold));
    top.cells.append(GridCell(l.visits(), QFont::Bold));
    rows.append(top);
    m_rowTypes.clear();
    QColor rowTint = colours.primary;
    rowTint.setAlpha(20);
    for (const MachineTypeBreakdown& type : item.machineTypes) {
        m_rowTypes.append(type.machineType);
        GridRow row{{GridCell(type.machineType, QFont::DemiBold)}, std::nullopt, typeMarker(type)};
        if (rowKey == type.machineType)
            row.tint = rowTint;
        for (const qint64 weekNumber : m_columnWeeks) {
            const WeekMachineBreakdown* entry = cells.value({type.machineType, weekNumber}, nullptr);
            if (!entry) {
                row.cells.append(GridCell());
                continue;
            }
            GridCell cell(formatQuantityString(entry->unit, entry->quantity));
            cell.clickable = true;
            const bool chosen = rowKey == type.machineType && selectedWeek == weekNumber;
            if (chosen) {
                cell.colour = colours.primary;
                cell.weight = QFont::Bold;
            } else if (entry->hasAnomaly()) {
                cell.colour = entry->isCritical() ? kCriticalColour : kElevatedColour;
                cell.weight = QFont::DemiBold;
            }
            if (entry->hasAnomaly())
                cell.accessibleText = cell.text + QStringLiteral(", ") + entry->status;
            row.cells.append(cell);
        }
        row.cells.append(GridCell(formatQuantityString(type.unit, type.quantity), QFont::DemiBold));
        row.cells.append(GridCell(QString::number(type.visitCount), QFont::DemiBold));
        rows.append(row);
    }
    GridRow bottom{{GridCell(l.total(), QFont::Bold)}, colours.surfaceContainerHighest, {}};
    for (const qint64 weekNumber : m_columnWeeks) {
        qint64 visits = 0;
        double quantity = 0.0;
        for (const MachineTypeBreakdown& type : item.machineTypes)
            if (const WeekMachineBreakdown* entry = cells.value({type.machineType, weekNumber}, nullptr)) {
                visits += entry->visitCount;
                quantity += entry->quantity;
            }
        bottom.cells.append(
            GridCell(visits == 0 ? QString() : formatQuantityString(item.unit, quantity), QFont::Bold));
    }
    bottom.cells.append(GridCell(formatQuantityString(item.unit, item.quantity), QFont::Bold));
    bottom.cells.append(GridCell(QString::number(item.visitCount), QFont::Bold));
    rows.append(bottom);
    m_grid->table()->setAccessibleName(item.itemName);
    m_grid->setRows(rows, int(m_columnWeeks.size() + 2) * kColumnWidth + 100);

    if (rowKey && selectedWeek) {
        m_drillDown = buildMachinesDrillDown(item, *rowKey, *selectedWeek);
        m_body->insertWidget(1, m_drillDown);
    }
}

QWidget* MachineTypeDetailPanel::buildMachinesDrillDown(const ItemMachineBreakdown& item,
                                                        const QString& rowKey, qint64 weekNumber) {
    auto* box = new QWidget;
    box->setObjectName(QStringLiteral("machinesDrillDown"));
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 12, 0, 0);
    const auto type = std::find_if(item.machineTypes.begin(), item.machineTypes.end(),
                                   [&](const MachineTypeBreakdown& t) { return t.machineType == rowKey; });
    if (type == item.machineTypes.end())
        return box;
    const auto week = std::find_if(type->weeks.begin(), type->weeks.end(),
                                   [&](const WeekMachineBreakdown& w) { return w.week == weekNumber; });
    if (week == type->weeks.end())
        return box;
    const auto& l = AppLocalizations::of();
    auto* divider = new QFrame(box);
    divider->setFrameShape(QFrame::HLine);
    layout->addWidget(divider);
    auto* header = new QHBoxLayout;
    auto* titles = new QVBoxLayout;
    auto* title = label(QStringLiteral("%1 · %2%3").arg(rowKey, l.weekLabelPrefix()).arg(weekNumber), box,
                        "drillDownTitle");
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    titles->addWidget(title);
    auto* subtitle = label(QStringLiteral("%1 · %2 mach. · %3 %4")
                               .arg(formatQuantityString(week->unit, week->quantity))
                               .arg(week->machines.size())
                               .arg(week->visitCount)
                               .arg(l.visits().toLower()),
                           box, "drillDownSubtitle");
    grey(subtitle);
    titles->addWidget(subtitle);
    header->addLayout(titles, 1);
    if (week->stats && week->stats->thresholdElevated > 0)
        header->addWidget(buildStatsChip(*week->stats, week->unit, box));
    layout->addLayout(header);
    for (const MachineDetail& machine : week->machines) {
        auto* card = new QFrame(box);
        card->setObjectName(QStringLiteral("machineCard"));
        card->setProperty("card", true);
        auto* row = new QHBoxLayout(card);
        if (machine.hasAnomaly())
            row->addWidget(new StatusDots(machine.status, card));
        row->addWidget(new platform::SymbolLabel(platform::symbols::coffeeMaker, 20, card));
        auto* names = new QVBoxLayout;
        QFont semiBold = card->font();
        semiBold.setWeight(QFont::DemiBold);
        auto* serial = label(machine.serialNumber, card, "machineSerial");
        serial->setFont(semiBold);
        names->addWidget(serial);
        auto* place =
            label(machine.clientName + QStringLiteral(" · ") + machine.locationName, card, "machinePlace");
        grey(place);
        place->setMinimumWidth(40);
        names->addWidget(place);
        row->addLayout(names, 1);
        auto* quantity = label(formatQuantityString(machine.unit, machine.quantity), card, "machineQuantity");
        quantity->setFont(semiBold);
        quantity->setFixedWidth(80);
        quantity->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        row->addWidget(quantity);
        auto* visits = label(QStringLiteral("%1 vis").arg(machine.visitCount), card, "machineVisits");
        grey(visits);
        visits->setFixedWidth(40);
        visits->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        row->addWidget(visits);
        layout->addWidget(card);
    }
    return box;
}

} // namespace tessaro
