#pragma once

#include "app/interface/features/consumption/analysis_section.h"

class QHBoxLayout;
class QLabel;
class QStackedLayout;
class QVBoxLayout;

namespace platform {
class ElidedLabel;
}

namespace tessaro {

class WeekGrid;

// The machine-type section's detail panel: the ingredient's month figures, its machine types by
// week (anomalous weeks in their colours, the types marked), and the machines of one type in one
// week when a cell is chosen. Built once; refilled on every change.
class MachineTypeDetailPanel : public DetailPanel {
    Q_OBJECT
public:
    explicit MachineTypeDetailPanel(QWidget* parent = nullptr);
    void showMonth(const AnalysisSection& section, const MonthData& month) override;

private:
    void showItem(const ItemMachineBreakdown& item, const std::optional<QString>& rowKey,
                  const std::optional<qint64>& week);
    QWidget* buildMachinesDrillDown(const ItemMachineBreakdown& item, const QString& rowKey, qint64 week);

    QStackedLayout* m_pages;
    QWidget* m_prompt;
    QLabel* m_noItem;
    QWidget* m_detail;
    platform::ElidedLabel* m_title;
    QHBoxLayout* m_headline = nullptr;
    QWidget* m_titleDots = nullptr;
    QLabel* m_total;
    QLabel* m_summary;
    QLabel* m_noData;
    WeekGrid* m_grid;
    QVBoxLayout* m_body;
    QWidget* m_drillDown = nullptr;
    // What each grid cell stands for: (row, column) → (type name, week).
    QList<QString> m_rowTypes;
    QList<qint64> m_columnWeeks;
    std::optional<QString> m_rowKey;
    std::optional<qint64> m_week;
};

// The threshold legend of a week: "● ≥ 25 g/vis" and "●● ≥ 1.5 kg/vis".
QWidget* buildStatsChip(const ConsumptionStats& stats, const std::optional<QString>& unit, QWidget* parent);

} // namespace tessaro
