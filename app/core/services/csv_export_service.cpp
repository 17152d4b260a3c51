/*
 * Flattens a month's loaded breakdown into rows of text and saves them as a CSV file where the
 * user chooses. Each export call passes its breakdown through one record builder, which gives a
 * header and then the data rows, and hands the result to _saveToFile with a suggested name.
 * Numbers, dates and units become text in the builders, so csvText has only separators and quoting
 * left to deal with. A cancelled dialog ends as false, a failed write as an exception.
 */
#include "app/core/services/csv_export_service.h"

#include "platform/errors.h"
#include "platform/iso8601.h"

#include <QRegularExpression>
#include <QSaveFile>

#include <charconv>
#include <cmath>

namespace tessaro {
namespace {

QString weekLabel(qint64 week) {
    return QStringLiteral("W") + QString::number(week);
}
QString unitText(const std::optional<QString>& unit) {
    return unit.value_or(QString());
}

// Searches in list order, so the first of several totals with the same name wins; null when the
// name is absent. The pointer aims into the caller's list and holds only while that list lives
// unchanged.
template <typename Total>
const Total* firstNamed(const QList<Total>& totals, const QString& name) {
    for (const Total& total : totals)
        if (total.itemName == name)
            return &total;
    return nullptr;
}

// Quotes a field only when a comma, double quote, CR or LF would otherwise break the row apart:
// 5,5 is written as "5,5", while 5.5 stays bare.
void appendField(QByteArray& out, const QString& field) {
    static const QRegularExpression special(QStringLiteral("[,\"\\r\\n]"));
    if (!field.contains(special)) {
        out += field.toUtf8();
        return;
    }
    QString quoted = field;
    // Inner quotes are doubled before the outer pair is added; the other way round, the outer pair
    // would be doubled too. A 2" hose becomes "A 2"" hose".
    quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    out += '"';
    out += quoted.toUtf8();
    out += '"';
}

} // namespace

CsvExportService::CsvExportService(SaveDialog dialog) : m_dialog(std::move(dialog)) {}

// Halves go away from zero: 0.125 gives 12.5, then 13, then 0.13, and -0.125 gives -0.13.
double CsvExportService::_round2(double value) {
    // The product is what is rounded: 1.005 * 100 is just below 100.5, so 1.005 gives 1.0.
    return std::round(value * 100.0) / 100.0;
}

// Writes the fewest digits that read back as the rounded value, with at least one after the point:
// 12 gives "12.0", 2.5 stays "2.5" and 0.125 gives "0.13".
QString CsvExportService::formatQuantity(double value) {
    // Fixed notation has no exponent, so the largest doubles take 309 digits. The buffer holds
    // that and a sign, which is why the end pointer is used without looking at the error code.
    char buffer[400];
    const auto end =
        std::to_chars(buffer, buffer + sizeof buffer, _round2(value), std::chars_format::fixed).ptr;
    QString text = QString::fromLatin1(buffer, qsizetype(end - buffer));
    // Infinity and NaN have no point either; without these two tests they would come out as
    // "inf.0" and "nan.0".
    if (!text.contains(QLatin1Char('.')) && !text.contains(u"inf") && !text.contains(u"nan"))
        text += QStringLiteral(".0");
    return text;
}

// Tries the cheapest reading first. Text with a T is cut there, with no time zone conversion:
// "2025-03-14T23:30:00Z" gives "2025-03-14". A plain calendar date passes through, other text goes
// to the ISO parser, and what that cannot read is returned unchanged rather than lost from the
// export.
QString CsvExportService::_formatDate(const QString& text) {
    const qsizetype t = text.indexOf(QLatin1Char('T'));
    if (t >= 0)
        return text.left(t);
    static const QRegularExpression calendarDate(QStringLiteral(R"(^\d{4}-\d{2}-\d{2}$)"));
    if (calendarDate.match(text).hasMatch())
        return text;
    if (const auto parsed = platform::parseIso8601(text))
        return parsed->date().toString(QStringLiteral("yyyy-MM-dd"));
    return text;
}

// The month is padded to two digits so that names sort by date: "consumption_", 2025 and 3 give
// "consumption_2025-03". The arguments fill the literal alone, so a percent sign in the prefix
// would stay untouched.
QString CsvExportService::suggestedName(const QString& prefix, int year, int month) {
    return prefix + QStringLiteral("%1-%2").arg(year).arg(month, 2, 10, QLatin1Char('0'));
}

// Separators go in front of every record and field but the first, so nothing trails the last one.
// An empty list gives empty bytes.
QByteArray CsvExportService::csvText(const QList<CsvRecord>& records) {
    QByteArray out;
    for (qsizetype r = 0; r < records.size(); ++r) {
        if (r > 0)
            out += "\r\n";
        const CsvRecord& record = records[r];
        for (qsizetype f = 0; f < record.size(); ++f) {
            if (f > 0)
                out += ',';
            appendField(out, record[f]);
        }
    }
    return out;
}

// For each item of the month's totals: a TOTAL row, then a row for each week that lists it,
// followed by that week's days. An item in two weeks, on three days in each, takes 1 + 2 + 6 = 9
// rows. The month's totals lead the loop, so an item found only in a week or a day gets no row.
QList<CsvRecord> CsvExportService::consumptionRecords(const MonthlyBreakdown& breakdown) {
    QList<CsvRecord> records{{QStringLiteral("Category"), QStringLiteral("Item"), QStringLiteral("Week"),
                              QStringLiteral("Quantity"), QStringLiteral("Unit"), QStringLiteral("Visits")}};
    // Month, week and day rows share this one shape, so its order must follow the header above.
    // The empty first cell holds the Category column's place; without it each value would slip one
    // column to the left.
    const auto record = [](const QString& item, const QString& when, const ItemTotal& total) {
        return CsvRecord{QString(),
                         item,
                         when,
                         formatQuantity(total.quantity),
                         unitText(total.unit),
                         QString::number(total.visitCount)};
    };
    for (const ItemTotal& total : breakdown.totals) {
        records.append(record(total.itemName, QStringLiteral("TOTAL"), total));
        for (const WeekBreakdown& week : breakdown.weeks) {
            const ItemTotal* weekEntry = firstNamed(week.totals, total.itemName);
            // Skips the week's days as well: they are searched only once the week itself lists the
            // item.
            if (weekEntry == nullptr)
                continue;
            records.append(record(total.itemName, weekLabel(week.week), *weekEntry));
            for (const DayBreakdown& day : week.days)
                if (const ItemTotal* dayEntry = firstNamed(day.totals, total.itemName))
                    records.append(record(total.itemName, _formatDate(day.date), *dayEntry));
        }
    }
    return records;
}

// One row per machine and week, with the item, type and week repeated on each so that a row can be
// read or filtered alone. There are no total rows, and a breakdown without machines leaves the
// header by itself.
QList<CsvRecord> CsvExportService::machineTypeRecords(const MonthlyMachineBreakdown& breakdown) {
    QList<CsvRecord> records{{QStringLiteral("Item"), QStringLiteral("Machine Type"), QStringLiteral("Week"),
                              QStringLiteral("Serial Number"), QStringLiteral("Client"),
                              QStringLiteral("Location"), QStringLiteral("Quantity"), QStringLiteral("Unit"),
                              QStringLiteral("Visits"), QStringLiteral("Status")}};
    for (const auto& item : breakdown.items)
        for (const auto& type : item.machineTypes)
            for (const auto& week : type.weeks)
                for (const auto& machine : week.machines)
                    records.append({item.itemName, type.machineType, weekLabel(week.week),
                                    machine.serialNumber, machine.clientName, machine.locationName,
                                    formatQuantity(machine.quantity), unitText(machine.unit),
                                    QString::number(machine.visitCount), machine.status});
    return records;
}

// Each operator of a week gets a TOTAL row followed by one row per machine. The word TOTAL in the
// Machine Type column tells the two kinds apart; its serial number and client cells stay empty.
// Both kinds must keep all eleven cells of the header.
QList<CsvRecord> CsvExportService::operatorRecords(const MonthlyOperatorBreakdown& breakdown) {
    QList<CsvRecord> records{{QStringLiteral("Item"), QStringLiteral("Week"), QStringLiteral("Operator"),
                              QStringLiteral("Machine Type"), QStringLiteral("Serial Number"),
                              QStringLiteral("Client"), QStringLiteral("Quantity"), QStringLiteral("Unit"),
                              QStringLiteral("Visits"), QStringLiteral("Qty/Visit"),
                              QStringLiteral("Status")}};
    for (const auto& item : breakdown.items)
        for (const auto& week : item.weeks)
            for (const auto& op : week.operators) {
                const QString label = weekLabel(week.week);
                records.append({item.itemName, label, op.operatorName, QStringLiteral("TOTAL"), QString(),
                                QString(), formatQuantity(op.quantity), unitText(op.unit),
                                QString::number(op.visitCount), formatQuantity(op.quantityPerVisit),
                                op.status});
                // Machines carry no quantity per visit, so an empty cell keeps Status in its own
                // column.
                for (const auto& machine : op.machines)
                    records.append({item.itemName, label, op.operatorName, machine.machineType,
                                    machine.serialNumber, machine.clientName,
                                    formatQuantity(machine.quantity), unitText(machine.unit),
                                    QString::number(machine.visitCount), QString(), machine.status});
            }
    return records;
}

void CsvExportService::writeFile(const QString& path, const QByteArray& content) {
    // Written beside the target and renamed over it at the end: a failure leaves the old file whole.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw platform::Error(QStringLiteral("Cannot write %1: %2").arg(path, file.errorString()));
    // A short write skips the commit, and the unfinished temporary file is then dropped when the
    // QSaveFile is destroyed. The commit's own result counts too, since the rename can still fail
    // after all bytes were taken.
    if (file.write(content) != content.size() || !file.commit())
        throw platform::Error(QStringLiteral("Cannot write %1: %2").arg(path, file.errorString()));
}

// Takes its arguments by value because the coroutine is suspended while the dialog is open, when
// the caller's temporaries are already gone. Gives false when no path was chosen, with nothing
// written; an error from writeFile reaches whoever awaits the task.
QCoro::Task<bool> CsvExportService::_saveToFile(QList<CsvRecord> records, QString fileName) {
    // The text is made before the dialog opens: the file holds the month as it was loaded.
    const QByteArray text = csvText(records);
    const QString title = QStringLiteral("Exporter en CSV");
    const QString suggested = fileName + QStringLiteral(".csv");
    const QStringList extensions{QStringLiteral("csv")};
    // Named before it is awaited: g++ 12 mishandles temporaries inside a co_await expression.
    auto asking = m_dialog(title, suggested, extensions);
    const std::optional<QString> path = co_await std::move(asking);
    if (!path)
        co_return false;
    writeFile(*path, text);
    co_return true;
}

// Not a coroutine itself: the records are built before it returns, so the breakdown need only live
// for the call and not until the dialog closes. The other two exports work the same way.
QCoro::Task<bool> CsvExportService::exportConsumptionOverview(const MonthlyBreakdown& breakdown, int month,
                                                              int year) {
    return _saveToFile(consumptionRecords(breakdown),
                       suggestedName(QStringLiteral("consumption_"), year, month));
}

QCoro::Task<bool> CsvExportService::exportByMachineType(const MonthlyMachineBreakdown& breakdown, int month,
                                                        int year) {
    return _saveToFile(machineTypeRecords(breakdown),
                       suggestedName(QStringLiteral("by_machine_type_"), year, month));
}

QCoro::Task<bool> CsvExportService::exportByOperator(const MonthlyOperatorBreakdown& breakdown, int month,
                                                     int year) {
    return _saveToFile(operatorRecords(breakdown),
                       suggestedName(QStringLiteral("by_operator_"), year, month));
}

} // namespace tessaro
