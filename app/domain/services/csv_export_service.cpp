/*
 * Turns a month's breakdowns into CSV records and saves them at a path the user picks. The write
 * functions push fields in column order into a CsvWriter, which either collects the bytes in
 * memory or passes chunks through a BackgroundFileWriter to a SafeFileWriter. A save asks for the
 * path first, then makes and writes the records off the interface's thread, and commits the file
 * once the last chunk is written. CsvWriter does not count fields, so the calls made for a record
 * must match the titles in number and order.
 */
#include "app/domain/services/csv_export_service.h"

#include "app/domain/services/background_file_writer.h"
#include "app/domain/services/csv_writer.h"
#include "platform/core/errors.h"
#include "platform/core/iso8601.h"
#include "platform/core/off_thread.h"
#include "platform/core/safe_file_writer.h"

#include <QRegularExpression>

#include <cmath>

namespace tessaro {
namespace {

QString weekLabel(qint64 week) {
    return QStringLiteral("W%1").arg(week);
}

// Quantity, unit and visits, the columns every file has.
void figures(CsvWriter& csv, const Figures& figures) {
    // An absent unit still takes up its column, so the visits never slide into the unit's place.
    csv.quantity(figures.quantity);
    csv.optionalText(figures.unit);
    csv.integer(figures.visitCount);
}

void texts(CsvWriter& csv, std::initializer_list<QStringView> fields) {
    for (const QStringView field : fields)
        csv.text(field);
}

// The three columns that lead every record of a machine or operator row, made ready once.
void leading(CsvWriter& csv, const QByteArray& first, const QByteArray& second, const QByteArray& third) {
    // encoded() copies the bytes without quoting or guarding them, so the arguments must come from
    // CsvWriter::encode, called with this writer's own spreadsheetSafe setting.
    csv.encoded(first);
    csv.encoded(second);
    csv.encoded(third);
}

// Looks through the list in order: of two totals with the same name the first wins, and null means
// the name is absent. The pointer goes into the list, so it holds only while the list stays
// unchanged.
template <typename Total>
const Total* firstNamed(const QList<Total>& totals, const QString& name) {
    for (const Total& total : totals)
        if (total.itemName == name)
            return &total;
    return nullptr;
}

} // namespace

CsvExportService::CsvExportService(SaveDialog dialog) : m_dialog(std::move(dialog)) {}

// Halves go away from zero: 0.125 becomes 12.5, then 13, and gives 0.13, while -0.125 gives -0.13.
double CsvExportService::_round2(double value) {
    return CsvWriter::cents(value) / 100.0;
}

QString CsvExportService::_formatDate(const QString& text) {
    // Whatever precedes the first T is taken as the date, with no check and no change of time
    // zone: "2025-03-04T23:30:00Z" gives "2025-03-04", the day as written.
    const qsizetype t = text.indexOf(QLatin1Char('T'));
    if (t >= 0)
        return text.left(t);
    // Compiled once, as this runs for each day record. Only the shape is tested, so "2025-02-31"
    // passes unchanged.
    static const QRegularExpression calendarDate(QStringLiteral(R"(^\d{4}-\d{2}-\d{2}$)"));
    if (calendarDate.match(text).hasMatch())
        return text;
    if (const auto parsed = platform::parseIso8601(text))
        return parsed->date().toString(QStringLiteral("yyyy-MM-dd"));
    // Text that cannot be read as a date is kept as it came, so the column shows it instead of
    // staying empty.
    return text;
}

QString CsvExportService::suggestedName(const QString& prefix, int year, int month,
                                        std::optional<QDateTime> cachedAt) {
    // The month is padded to two digits, so 2025 and 3 give "2025-03" and the names sort by month.
    // The prefix is joined on after the numbers are filled in, so a percent sign in it is not
    // taken for a placeholder.
    QString name = prefix + QStringLiteral("%1-%2").arg(year).arg(month, 2, 10, QLatin1Char('0'));
    // The single quotes keep "_cached_" literal; without them letters such as d and h would be
    // replaced by parts of the date. The time uses a dash because Windows allows no colon in a
    // file name.
    if (cachedAt)
        name += cachedAt->toString(QStringLiteral("'_cached_'yyyy-MM-dd_HH-mm"));
    return name;
}

QString CsvExportService::suggestedName(MonthAnalysis analysis, int year, int month,
                                        std::optional<QDateTime> cachedAt) {
    return suggestedName(monthAnalysisInfo(analysis).filePrefix.toString(), year, month, std::move(cachedAt));
}

QByteArray CsvExportService::consumptionCsv(const MonthlyBreakdown& breakdown) {
    CsvWriter csv;
    writeConsumption(breakdown, csv);
    return csv.take();
}

void CsvExportService::writeConsumption(const MonthlyBreakdown& breakdown, CsvWriter& csv) {
    csv.titles({"Category", "Item", "Week", "Quantity", "Unit", "Visits"});
    const auto record = [&csv](const QString& item, const QString& when, const ItemTotal& total) {
        // The Category column is left empty on each record, but it must be written so that the
        // item falls under its own title.
        csv.empty();
        csv.text(item);
        csv.text(when);
        figures(csv, total);
        csv.endRecord();
    };
    // The month's totals decide which items appear and in what order: an item found only in a week
    // or a day gets no record. Each item gives its TOTAL record, then each week that has it,
    // followed directly by that week's days.
    for (const ItemTotal& total : breakdown.totals) {
        record(total.itemName, QStringLiteral("TOTAL"), total);
        for (const WeekBreakdown& week : breakdown.weeks) {
            const ItemTotal* weekEntry = firstNamed(week.totals, total.itemName);
            // A week without the item is skipped together with its days, even if one of those days
            // lists it.
            if (weekEntry == nullptr)
                continue;
            record(total.itemName, weekLabel(week.week), *weekEntry);
            for (const DayBreakdown& day : week.days)
                if (const ItemTotal* dayEntry = firstNamed(day.totals, total.itemName))
                    record(total.itemName, _formatDate(day.date), *dayEntry);
        }
    }
}

QByteArray CsvExportService::machineTypeCsv(const MonthlyMachineBreakdown& breakdown) {
    CsvWriter csv;
    // Counts the records ahead, one for each machine in each week, to size the buffer in one go.
    qsizetype machines = 0;
    for (const auto& item : breakdown.items)
        for (const auto& type : item.machineTypes)
            for (const auto& week : type.weeks)
                machines += week.machines.size();
    // Ten machines reserve 128 + 10 * 96 = 1088 bytes. This is only an estimate: the writer still
    // grows when the fields run longer.
    csv.reserve(128 + machines * 96); // a record is some 80 bytes
    writeMachineType(breakdown, csv);
    return csv.take();
}

void CsvExportService::writeMachineType(const MonthlyMachineBreakdown& breakdown, CsvWriter& csv) {
    csv.titles({"Item", "Machine Type", "Week", "Serial Number", "Client", "Location", "Quantity", "Unit",
                "Visits", "Status"});
    for (const auto& item : breakdown.items) {
        // The first columns repeat on every machine of a week: made ready once.
        const QByteArray itemField = CsvWriter::encode(item.itemName, csv.spreadsheetSafe());
        for (const auto& type : item.machineTypes) {
            const QByteArray typeField = CsvWriter::encode(type.machineType, csv.spreadsheetSafe());
            for (const auto& week : type.weeks) {
                const QByteArray weekField = CsvWriter::encode(weekLabel(week.week), csv.spreadsheetSafe());
                for (const auto& machine : week.machines) {
                    // Three leading fields, three texts, three figures and the status make up the
                    // ten columns of the titles.
                    leading(csv, itemField, typeField, weekField);
                    texts(csv, {machine.serialNumber, machine.clientName, machine.locationName});
                    figures(csv, machine);
                    csv.text(machine.status);
                    csv.endRecord();
                }
            }
        }
    }
}

QByteArray CsvExportService::operatorCsv(const MonthlyOperatorBreakdown& breakdown) {
    CsvWriter csv;
    writeOperator(breakdown, csv);
    return csv.take();
}

void CsvExportService::writeOperator(const MonthlyOperatorBreakdown& breakdown, CsvWriter& csv) {
    csv.titles({"Item", "Week", "Operator", "Machine Type", "Serial Number", "Client", "Quantity", "Unit",
                "Visits", "Qty/Visit", "Status"});
    // The first columns repeat on every machine of an operator: made ready once, as in the
    // machine-type file.
    for (const auto& item : breakdown.items) {
        const QByteArray itemField = CsvWriter::encode(item.itemName, csv.spreadsheetSafe());
        for (const auto& week : item.weeks) {
            const QByteArray weekField = CsvWriter::encode(weekLabel(week.week), csv.spreadsheetSafe());
            for (const auto& op : week.operators) {
                const QByteArray operatorField = CsvWriter::encode(op.operatorName, csv.spreadsheetSafe());
                // The operator's own record comes before its machines, with TOTAL in the Machine
                // Type column and no serial number or client. Its quantity stands beside the
                // machines' quantities, so adding up the whole column mixes both levels.
                leading(csv, itemField, weekField, operatorField);
                csv.text(QStringLiteral("TOTAL"));
                csv.empty();
                csv.empty();
                figures(csv, op);
                csv.quantity(op.quantityPerVisit);
                csv.text(op.status);
                csv.endRecord();
                for (const auto& machine : op.machines) {
                    leading(csv, itemField, weekField, operatorField);
                    texts(csv, {machine.machineType, machine.serialNumber, machine.clientName});
                    figures(csv, machine);
                    // Quantity per visit is given only on the operator's TOTAL record; the empty
                    // field keeps the status in the eleventh column.
                    csv.empty();
                    csv.text(machine.status);
                    csv.endRecord();
                }
            }
        }
    }
}

void CsvExportService::writeFile(const QString& path, const QByteArray& content) {
    // Ready-made text goes through as it is, so the formula guard has no part here. The reference
    // to content is enough because the call returns only when the writing is over.
    writeFile(path, [&content](CsvWriter& csv) { csv.formatted(content); });
}

// The order of the locals matters. They are destroyed in reverse, so when something throws, the
// BackgroundFileWriter waits for its current chunk while the file its callback uses still exists.
void CsvExportService::writeFile(const QString& path, const CsvProducer& produce, bool spreadsheetSafe,
                                 platform::SafeFileWriter::Links links) {
    // On the disk before "Export completed" is said.
    platform::SafeFileWriter file(path, platform::SafeFileWriter::NewFile::OnDisk, links);
    // The chunks are written on a thread of their own while the next ones are made.
    BackgroundFileWriter writer(
        [&file](const char* bytes, qsizetype size) { return file.write(bytes, size); });
    const auto failed = [&] {
        return platform::Error(QStringLiteral("Cannot write %1: %2").arg(path, file.errorString()));
    };
    // hand() swaps the full buffer for one to fill next. A failed write is noticed at a later
    // hand() or at finish(), not at the chunk that caused it; throwing here also stops the
    // producer midway.
    CsvWriter csv([&](QByteArray& chunk, qsizetype size) {
        if (!writer.hand(chunk, size))
            throw failed();
    });
    // Must come before produce(), since the producers read the setting when they encode their
    // repeated fields.
    csv.setSpreadsheetSafe(spreadsheetSafe);
    produce(csv);
    // Hands over the last, partly filled chunk. Only then can writer.finish() wait for everything,
    // and commit() must follow both, or the file could be put in place incomplete.
    csv.finish();
    if (!writer.finish())
        throw failed();
    file.commit();
}

QCoro::Task<std::optional<QString>> CsvExportService::askPath(QString fileName) {
    const QString title = QStringLiteral("Exporter en CSV");
    const QString suggested = fileName + QStringLiteral(".csv");
    const QStringList extensions{QStringLiteral("csv")};
    // Named before it is awaited: g++ 12 mishandles temporaries inside a co_await expression.
    auto asking = m_dialog(title, suggested, extensions);
    co_return co_await std::move(asking);
}

// The setting for the formula guard is read after the dialog closes, so the service must outlive
// that wait.
QCoro::Task<bool> CsvExportService::_saveToFile(CsvProducer produce, QString fileName) {
    auto asking = askPath(std::move(fileName));
    const std::optional<QString> path = co_await std::move(asking);
    // Cancelling ends here, before a single record is made.
    if (!path)
        co_return false;
    // Tens of megabytes for a large month: made and written beside the interface, which stays live.
    auto writing =
        platform::offThread([target = *path, produce = std::move(produce), safe = m_spreadsheetSafe] {
            // Works only on captured copies and never on the service itself, so changing the
            // setting during a save does not affect the file being written.
            writeFile(target, produce, safe);
            return true;
        });
    co_return co_await std::move(writing);
}

// The producer holds its own reference to the shared bytes. They are already CSV, so
// setSpreadsheetSafe changes nothing for them.
QCoro::Task<bool> CsvExportService::_saveToFile(QByteArray text, QString fileName) {
    // Named before it is awaited: g++ 12 destroys the lambda temporary of a co_await expression twice.
    CsvProducer produce = [text](CsvWriter& csv) { csv.formatted(text); };
    auto saving = _saveToFile(std::move(produce), std::move(fileName));
    co_return co_await std::move(saving);
}

// The records are written after the dialog, straight into the file. The export keeps its own copy
// of the month (the lists are shared, not copied), so the file holds the month as it was loaded
// even when the section reloads meanwhile.
QCoro::Task<bool> CsvExportService::exportMonth(MonthAnalysis analysis, MonthData data, int month, int year,
                                                std::optional<QDateTime> cachedAt) {
    // Not a coroutine itself: the producer and the file name are made during the call, and the
    // task returned is that of _saveToFile.
    const MonthAnalysisInfo& info = monthAnalysisInfo(analysis);
    return _saveToFile([data = std::move(data), write = info.writeCsv](CsvWriter& csv) { write(data, csv); },
                       suggestedName(analysis, year, month, cachedAt));
}

} // namespace tessaro
