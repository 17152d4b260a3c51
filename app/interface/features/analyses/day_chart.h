#pragma once

#include "app/domain/models/machine_breakdown.h"

#include <QAbstractListModel>
#include <QDate>
#include <QDialog>

namespace tessaro {

// The seven days of a machine's week, Monday first: each day's label ("Tue 25"), its quantity
// and the quantity as text (empty on a day without refill).
class DayBarsModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role { QuantityRole = Qt::UserRole + 1, QuantityTextRole };
    struct Bar {
        QString label;
        double quantity = 0.0;
        QString quantityText;
    };
    using QAbstractListModel::QAbstractListModel;
    // The days as the server sent them; a later entry of the same date replaces an earlier one,
    // and days whose date cannot be read are left out.
    void setDays(const QList<MachineDay>& days);
    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    const QList<Bar>& bars() const { return m_bars; }

private:
    QList<Bar> m_bars;
};

// A machine's week as bars, one per day, drawn to the largest day. Closed by Escape.
class DayChart : public QDialog {
    Q_OBJECT
public:
    DayChart(const QString& title, const QList<MachineDay>& days, QWidget* parent = nullptr);
    DayBarsModel* model() const { return m_model; }

private:
    DayBarsModel* m_model;
};

} // namespace tessaro
