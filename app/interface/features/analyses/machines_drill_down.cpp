/*
 * Lays out a titled panel with a legend column beside the titles and a list of machine cards
 * below, and refills it for a chosen view. showView() replaces texts, legend and cards before it
 * shows the panel, while clear() drops the legend and cards and hides it. warmUp() sends one
 * made-up card and an empty legend through the same setters, paints them unseen and ends in
 * clear(), so the panel is left hidden.
 */
#include "app/interface/features/analyses/machines_drill_down.h"

#include "app/interface/features/analyses/detail_parts.h"
#include "app/interface/features/analyses/machine_list.h"
#include "platform/widgets/made_ahead.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace tessaro {

MachinesDrillDown::MachinesDrillDown(QWidget* parent)
    : QWidget(parent), m_title(namedLabel(this, "drillDownTitle")),
      m_subtitle(greyed(namedLabel(this, "drillDownSubtitle"))), m_legendColumn(new QVBoxLayout),
      m_explanation(greyed(namedLabel(this, "statsExplanation"))), m_machines(new MachineList(this)) {
    setObjectName(QStringLiteral("machinesDrillDown"));
    auto* drill = new QVBoxLayout(this);
    drill->setContentsMargins(0, 12, 0, 0);
    drill->addWidget(divider(this));
    auto* header = new QHBoxLayout;
    auto* titles = new QVBoxLayout;
    QFont bold = m_title->font();
    bold.setBold(true);
    m_title->setFont(bold);
    titles->addWidget(m_title);
    titles->addWidget(m_subtitle);
    header->addLayout(titles, 1);
    // The thresholds, and under them the week against its statistics.
    m_legendColumn->addWidget(m_explanation, 0, Qt::AlignRight);
    header->addLayout(m_legendColumn);
    drill->addLayout(header);
    drill->addWidget(m_machines);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
}

QString MachinesDrillDown::title() const {
    return m_title->text();
}

// At most one legend is held: the one before leaves the layout and is deleted at once. Null just
// removes it. Index 0 keeps a new legend above the explanation, which stays in the column.
void MachinesDrillDown::setLegend(QWidget* legend) {
    if (m_legend) {
        m_legendColumn->removeWidget(m_legend);
        delete m_legend;
    }
    m_legend = legend;
    if (m_legend)
        m_legendColumn->insertWidget(0, m_legend, 0, Qt::AlignRight);
}

void MachinesDrillDown::showView(const DrillDownView& view) {
    m_title->setText(view.title);
    m_subtitle->setText(view.subtitle);
    m_explanation->setText(view.explanation);
    m_explanation->setVisible(!view.explanation.isEmpty());
    setLegend(view.legend ? buildStatsChip(*view.legend, view.legendUnit, this) : nullptr);
    m_machines->setMachines(view.machineCount, view.machine);
    m_machines->setAccessibleName(view.title);
    show();
}

void MachinesDrillDown::clear() {
    setLegend(nullptr);
    // With a count of 0 there is no row to ask a card for, so the empty function is not called.
    m_machines->setMachines(0, {});
    hide();
}

void MachinesDrillDown::warmUp() {
    // A panel in use is left alone: the made-up card would replace its machines, and clear() would
    // hide it.
    if (!isHidden())
        return;
    m_machines->setMachines(1, [](qsizetype) {
        return MachineCard{QStringLiteral("critical"),
                           QStringLiteral("M"),
                           QStringLiteral(" · "),
                           QStringLiteral("1 g"),
                           1,
                           {}};
    });
    setLegend(buildStatsChip({}, std::nullopt, this));
    platform::paintUnseen(this);
    clear();
}

} // namespace tessaro
