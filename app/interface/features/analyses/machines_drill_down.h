#pragma once

#include "app/presentation/detail_view.h"

#include <QWidget>

class QHBoxLayout;
class QLabel;
class QVBoxLayout;

namespace tessaro {

class MachineList;

// Under a detail's week grid, for a chosen cell: the machines behind it, titled, with the week's
// thresholds and the week against its statistics.
class MachinesDrillDown : public QWidget {
    Q_OBJECT
public:
    explicit MachinesDrillDown(QWidget* parent = nullptr);
    void showView(const DrillDownView& view);
    // Hidden, holding no machine.
    void clear();
    // Styles and fonts met once, painting a card of its own unseen: the first cell chosen then
    // pays for none of it (section_bench drill-down).
    void warmUp();
    MachineList* machines() const { return m_machines; }
    // The title it shows.
    QString title() const;

private:
    void setLegend(QWidget* legend);

    QLabel* m_title;
    QLabel* m_subtitle;
    QVBoxLayout* m_legendColumn;
    QWidget* m_legend = nullptr;
    QLabel* m_explanation;
    MachineList* m_machines;
};

} // namespace tessaro
