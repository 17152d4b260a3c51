#pragma once

#include "app/presentation/detail_view.h"

#include <QAbstractListModel>
#include <QListView>

namespace tessaro {

// The machines of a drill-down, each card made when it is first asked for.
class MachineListModel : public QAbstractListModel {
    Q_OBJECT
public:
    using QAbstractListModel::QAbstractListModel;
    void setMachines(qsizetype count, std::function<MachineCard(qsizetype)> machine);
    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    // The card of a row (made now if it was not yet).
    const MachineCard& card(int row) const;
    // How many cards were made so far: those that were shown or read.
    qsizetype madeCount() const;

private:
    qsizetype m_count = 0;
    std::function<MachineCard(qsizetype)> m_machine;
    mutable QList<std::optional<MachineCard>> m_cards;
};

// The machine cards, one under the other, as tall as all of them: the panel around it scrolls.
// Only the cards in sight are painted, so thousands cost no more than a few.
class MachineList : public QListView {
    Q_OBJECT
public:
    explicit MachineList(QWidget* parent = nullptr);
    void setMachines(qsizetype count, std::function<MachineCard(qsizetype)> machine);
    MachineListModel* machines() const { return m_model; }
    static int cardHeight();

signals:
    // A card clicked, or Enter on the card in focus: its days are asked for.
    void machineOpened(int row);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    MachineListModel* m_model;
};

} // namespace tessaro
