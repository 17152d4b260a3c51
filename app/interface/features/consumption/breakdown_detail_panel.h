#pragma once

#include "app/interface/features/consumption/analysis_section.h"
#include "app/interface/features/consumption/breakdown_view.h"

class QHBoxLayout;
class QLabel;
class QScrollArea;
class QStackedLayout;
class QVBoxLayout;

namespace platform {
class ElidedLabel;
}

namespace tessaro {

class MachineList;
class WeekGrid;

// The detail panel of the machine-type and operator sections: the ingredient's month figures,
// its rows by week (anomalous weeks in their colours, rows marked) and, for a chosen cell, the
// machines behind it with the week's thresholds. What it shows comes from a view of the month;
// built once, refilled on every change. Enter or Space on a filled cell chooses it, Escape closes
// the machines.
class BreakdownDetailPanel : public DetailPanel {
    Q_OBJECT
public:
    using Describe = std::function<DetailView(const MonthData&, const DetailSelection&)>;
    BreakdownDetailPanel(Describe describe, QWidget* parent = nullptr);
    void showMonth(const AnalysisSection& section, const MonthData& month) override;
    QList<platform::PrintBlock> printBlocks() const override;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void showItem(const ItemDetailView& view);
    void showDrillDown(const std::optional<DrillDownView>& view);
    void chooseCell(int row, int column);

    Describe m_describe;
    QStackedLayout* m_pages;
    QWidget* m_prompt;
    QLabel* m_noItem;
    QWidget* m_detail;
    platform::ElidedLabel* m_title;
    QHBoxLayout* m_headline;
    QWidget* m_titleDots = nullptr;
    QLabel* m_total;
    QLabel* m_summary;
    QLabel* m_noData;
    QScrollArea* m_scroll;
    WeekGrid* m_grid;
    QWidget* m_drillDown;
    QLabel* m_drillDownTitle;
    QLabel* m_drillDownSubtitle;
    QHBoxLayout* m_drillDownHeader;
    QVBoxLayout* m_legendColumn;
    QWidget* m_legend = nullptr;
    QLabel* m_explanation;
    MachineList* m_machines;
    GridView m_gridView;
    DetailSelection m_selection;
};

// The threshold legend of a week: "● ≥ 25 g/vis" and "●● ≥ 1.5 kg/vis".
QWidget* buildStatsChip(const ConsumptionStats& stats, const std::optional<QString>& unit, QWidget* parent);

} // namespace tessaro
