#pragma once

#include "app/domain/analyses/month_analyses.h"
#include "app/domain/models/machine_breakdown.h"
#include "app/domain/models/monthly_breakdown.h"
#include "app/domain/models/operator_breakdown.h"
#include "platform/core/safe_file_writer.h"

#include <QByteArray>
#include <QCoroTask>
#include <QList>
#include <QString>
#include <QStringList>

#include <QDateTime>
#include <functional>

#include <optional>

namespace tessaro {

// Asks where to save a file: the chosen path, or nothing when the user cancelled.
using SaveDialog = std::function<QCoro::Task<std::optional<QString>>(
    const QString& title, const QString& suggestedName, const QStringList& extensions)>;

class CsvWriter;
// Writes a whole CSV file's records into a writer.
using CsvProducer = std::function<void(CsvWriter&)>;

// The three CSV exports of the analysis sections and the saving of the file.
class CsvExportService {
public:
    // The real dialog is the platform's; tests give their own.
    explicit CsvExportService(SaveDialog dialog);

    // A month from the copy kept on this computer gives its loading time, which the file name tells.
    QCoro::Task<bool> exportMonth(MonthAnalysis analysis, MonthData data, int month, int year,
                                  std::optional<QDateTime> cachedAt = std::nullopt);

    // Asks for the path and writes the CSV text there; false when the user cancelled.
    QCoro::Task<bool> _saveToFile(QByteArray csv, QString fileName);
    // The same, writing the records straight into the file as they are made.
    QCoro::Task<bool> _saveToFile(CsvProducer produce, QString fileName);

    // The files as UTF-8 text without a byte-order mark (see CsvWriter for the form).
    static QByteArray consumptionCsv(const MonthlyBreakdown& breakdown);
    static QByteArray machineTypeCsv(const MonthlyMachineBreakdown& breakdown);
    static QByteArray operatorCsv(const MonthlyOperatorBreakdown& breakdown);
    static void writeConsumption(const MonthlyBreakdown& breakdown, CsvWriter& csv);
    static void writeMachineType(const MonthlyMachineBreakdown& breakdown, CsvWriter& csv);
    static void writeOperator(const MonthlyOperatorBreakdown& breakdown, CsvWriter& csv);
    // prefix + "2025-03", without extension, + "_cached_2026-12-16_01-45" for figures kept from then.
    static QString suggestedName(const QString& prefix, int year, int month,
                                 std::optional<QDateTime> cachedAt = std::nullopt);
    // The analysis's own prefix + "2025-03", + "_cached_2026-12-16_01-45" for figures kept from then.
    static QString suggestedName(MonthAnalysis analysis, int year, int month,
                                 std::optional<QDateTime> cachedAt = std::nullopt);
    // Writes the whole text, or leaves an existing file exactly as it was and raises the reason.
    static void writeFile(const QString& path, const QByteArray& content);
    // The same, the records going to the file a chunk at a time as they are made.
    static void writeFile(const QString& path, const CsvProducer& produce, bool spreadsheetSafe = false,
                          platform::SafeFileWriter::Links links = platform::SafeFileWriter::Links::Follow);
    // Text fields that a spreadsheet would run as a formula get a "'" before them (CsvWriter).
    void setSpreadsheetSafe(bool on) { m_spreadsheetSafe = on; }

    static double _round2(double value);
    static QString _formatDate(const QString& text);

private:
    QCoro::Task<std::optional<QString>> askPath(QString fileName);
    SaveDialog m_dialog;
    bool m_spreadsheetSafe = false;
};

} // namespace tessaro
