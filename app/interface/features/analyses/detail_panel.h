#pragma once

#include "app/domain/analyses/month_analyses.h"
#include "app/presentation/detail_view.h"
#include "platform/widgets/printed_document.h"

#include <QWidget>

#include <functional>

class QHBoxLayout;
class QLabel;
class QScrollArea;
class QStackedLayout;
class QVBoxLayout;

namespace platform {
class ElidedLabel;
}

namespace tessaro {

class MachinesDrillDown;
class StatusDots;
class WeekGrid;

// The right pane of a section: the chosen ingredient's month figures, its rows by week (anomalous
// weeks in their colours, rows marked) and, for a chosen cell, the machines behind it with the
// week's thresholds. What it shows is a view of the month made by the section's own function;
// built once, refilled on every change. Enter or Space on a filled cell chooses it, Escape closes
// the machines.
class DetailPanel : public QWidget {
    Q_OBJECT
public:
    using Describe = std::function<DetailView(const MonthData&, const DetailSelection&)>;
    // `grid`, when given, is the week grid it takes (made ahead, in a turn of its own).
    DetailPanel(Describe describe, QWidget* parent = nullptr, WeekGrid* grid = nullptr);
    void showMonth(const MonthData& month, const DetailSelection& selection);
    // Shows the prompt and lets go of all it held of the month shown, which can then be freed.
    void clear();
    // What the panel shows, as printed: read from the view shown.
    QList<platform::PrintBlock> printBlocks() const;

signals:
    // The panel's own selection (a row and a week, or neither), for the section to keep and show.
    void drillDownChosen(std::optional<QString> rowKey, std::optional<qint64> week);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void showItem(const ItemDetailView& view);
    void showDrillDown(const std::optional<DrillDownView>& view);
    void chooseCell(int row, int column);
    void warmUpMachines();
    void ensureDrillDown();

    Describe m_describe;
    QStackedLayout* m_pages;
    QWidget* m_prompt;
    QLabel* m_noItem;
    QWidget* m_detail;
    platform::ElidedLabel* m_title;
    QHBoxLayout* m_headline;
    StatusDots* m_titleDots = nullptr;
    QLabel* m_total;
    QLabel* m_summary;
    QLabel* m_noData;
    QScrollArea* m_scroll;
    WeekGrid* m_grid;
    QVBoxLayout* m_body = nullptr;
    MachinesDrillDown* m_drillDown = nullptr;
    DetailView m_view;
    bool m_warmedUp = false;
    DetailSelection m_selection;
};

} // namespace tessaro
