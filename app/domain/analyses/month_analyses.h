#pragma once

#include "app/domain/models/machine_breakdown.h"
#include "app/domain/models/monthly_breakdown.h"
#include "app/domain/models/operator_breakdown.h"

#include <QByteArray>
#include <QString>
#include <QStringView>

#include <array>
#include <optional>
#include <variant>

namespace tessaro {

class CsvWriter;

// The analyses of a month the data server computes, each one request.
enum class MonthAnalysis { Consumption, ByMachineType, ByOperator };

// A month's answer, of whichever analysis was asked for.
using MonthData = std::variant<MonthlyBreakdown, MonthlyMachineBreakdown, MonthlyOperatorBreakdown>;

// Everything that differs between the analyses below the screen: one row each. A new analysis is a
// new row here (and its record and CSV writer); the client, the exports, tessaro-cli and the kept
// copies read the rest from the row.
struct MonthAnalysisInfo {
    MonthAnalysis id;
    // The name a script gives tessaro-cli, the same as the view's route without its slash.
    QStringView name;
    // The start of the suggested file name, before "2025-03".
    QStringView filePrefix;
    // The data server's path, under its base URL; its last part names the kept copies.
    QStringView path;
    // The strict decoder of the answer (raises DecodingException).
    MonthData (*decode)(const QByteArray& json);
    // The CSV file of a month of this analysis.
    void (*writeCsv)(const MonthData& month, CsvWriter& csv);
    // How many ingredients the month lists: none means the month has no data.
    qsizetype (*itemCount)(const MonthData& month);
};

// Every analysis, in the order the sections are listed.
const std::array<MonthAnalysisInfo, 3>& monthAnalyses();
// The answer decoded, refused (DecodingException) when it names another month than the one asked
// for: it would be shown, kept and exported as that month.
MonthData decodeMonth(const MonthAnalysisInfo& info, const QByteArray& json, int year, int month);
const MonthAnalysisInfo& monthAnalysisInfo(MonthAnalysis id);
std::optional<MonthAnalysis> monthAnalysisNamed(QStringView name);

} // namespace tessaro
