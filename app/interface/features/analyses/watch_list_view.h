#pragma once

#include "app/presentation/watch_view.h"

#include <QAbstractListModel>

class QListView;
class QWidget;

namespace tessaro {

// The watch list's rows: what each says, and which one is chosen. A screen reader hears a row's
// lines and its status in words. A row's texts are made when asked for: six months of a large
// sample list tens of thousands of machines, of which a screen shows ten.
class WatchListModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role { StatusRole = Qt::UserRole + 1, PlaceRole, FlagsRole, AboveRole, ChosenRole };
    using QAbstractListModel::QAbstractListModel;
    void setEntries(QList<WatchEntry> entries, int chosen);
    void setChosen(int row);
    int chosen() const { return m_chosen; }
    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

private:
    QList<WatchEntry> m_entries;
    int m_chosen = -1;
};

// The list itself: a tile per machine (its status dots, serial number and ingredient, where it
// stands, its flagged weeks and the quantity above the thresholds), painted by its own delegate. The current
// row is the machine chosen: the arrows, a click and Enter choose.
QListView* newWatchList(WatchListModel* model, QWidget* parent);

} // namespace tessaro
