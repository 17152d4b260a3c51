#pragma once

#include "app/domain/models/figures.h"
#include "platform/core/errors.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

namespace tessaro {

// One item's figures in a bucket (month, week or day).
struct ItemTotal : Figures {
    QString itemName;
};

struct DayBreakdown {
    QString date; // as sent, not parsed here
    QList<ItemTotal> totals;
};

struct WeekBreakdown {
    qint64 week = 0;
    QList<ItemTotal> totals;
    QList<DayBreakdown> days;
};

// The monthly tally: each item's totals for the month, by week and by day.
struct MonthlyBreakdown {
    QList<ItemTotal> totals;
    QList<WeekBreakdown> weeks;
    // The month the answer says it is for.
    int year = 0;
    int month = 0;

    static MonthlyBreakdown fromJson(const QByteArray& utf8);
};

} // namespace tessaro
