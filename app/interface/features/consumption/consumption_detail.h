#pragma once

#include "app/domain/models/monthly_breakdown.h"
#include "app/interface/features/consumption/analysis_section.h"

#include <QString>

#include <optional>

class QLabel;
class QStackedLayout;

namespace platform {
class ElidedLabel;
}

namespace tessaro {

class WeekGrid;

// The prompt of a detail panel without a chosen ingredient.
QWidget* buildSelectionPrompt(QWidget* parent);

// The consumption overview's detail panel: the ingredient's month figures and its week-by-day
// grid. Built once; a new choice only changes its texts and cells, so it repaints within a frame.
class ConsumptionDetailPanel : public DetailPanel {
    Q_OBJECT
public:
    explicit ConsumptionDetailPanel(QWidget* parent = nullptr);
    void showMonth(const AnalysisSection& section, const MonthData& month) override;
    QList<platform::PrintBlock> printBlocks() const override;

private:
    void showDetail(const MonthlyBreakdown& month, const QString& name);

    QStackedLayout* m_pages;
    QWidget* m_prompt;
    QWidget* m_detail;
    platform::ElidedLabel* m_title;
    QLabel* m_total;
    QLabel* m_visits;
    QLabel* m_noData;
    WeekGrid* m_grid;
    QWidget* m_body = nullptr; // the grid's scrolling area
};

} // namespace tessaro
