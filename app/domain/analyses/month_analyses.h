#pragma once

#include "app/domain/models/machine_breakdown.h"
#include "app/domain/models/monthly_breakdown.h"
#include "app/domain/models/operator_breakdown.h"

#include <QByteArray>
#include <QString>
#include <QStringView>

#include <array>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <variant>

namespace tessaro {

class CsvWriter;

// The analyses of a month the data server computes, each one request: its name and its record, in
// the order the sections list them. The enum, the answer's variant and the table's size follow.
#define TESSARO_MONTH_ANALYSES(X)                                                                            \
    X(Consumption, MonthlyBreakdown)                                                                         \
    X(ByMachineType, MonthlyMachineBreakdown)                                                                \
    X(ByOperator, MonthlyOperatorBreakdown)

#define TESSARO_ANALYSIS_NAME(name, record) name,
enum class MonthAnalysis { TESSARO_MONTH_ANALYSES(TESSARO_ANALYSIS_NAME) };
#undef TESSARO_ANALYSIS_NAME

namespace detail {
// The list's records follow a first type that only leads their commas.
template <typename Lead, typename... Records>
struct RecordsAfter {
    using Variant = std::variant<Records...>;
    template <typename Record>
    static constexpr std::size_t indexOf() {
        std::size_t index = 0;
        bool found = false;
        ((found = found || std::is_same_v<Record, Records>, index += found ? 0 : 1), ...);
        return index;
    }
};
#define TESSARO_ANALYSIS_RECORD(name, record) , record
using MonthRecords = RecordsAfter<void TESSARO_MONTH_ANALYSES(TESSARO_ANALYSIS_RECORD)>;
#undef TESSARO_ANALYSIS_RECORD
} // namespace detail

// A month's answer, of whichever analysis was asked for: the alternative at an analysis's index.
using MonthData = detail::MonthRecords::Variant;
inline constexpr std::size_t kMonthAnalysisCount = std::variant_size_v<MonthData>;
// The analysis whose answer a record is.
template <typename Record>
inline constexpr MonthAnalysis analysisOf = MonthAnalysis(detail::MonthRecords::indexOf<Record>());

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

// What a caller keeps of a month in place of its records, read straight from the answer (see
// ApiService::getMonthSummary).
struct MonthSummary {
    std::shared_ptr<const void> kept;
    qsizetype itemCount = 0; // the ingredients the month lists: none, and it has no data
};
// Reads a month's answer into what is kept of it, off the interface thread: as strict as the
// analysis's decoder, refusing an answer for another month (DecodingException).
using MonthReader = std::function<MonthSummary(const QByteArray& answer, int year, int month)>;

// Every analysis, in the order the sections are listed.
const std::array<MonthAnalysisInfo, kMonthAnalysisCount>& monthAnalyses();
// The answer decoded, refused (DecodingException) when it names another month than the one asked
// for: it would be shown, kept and exported as that month.
MonthData decodeMonth(const MonthAnalysisInfo& info, const QByteArray& json, int year, int month);
// The same refusal for an answer read another way (DecodingException).
void checkNamedMonth(int namedYear, int namedMonth, int year, int month);
const MonthAnalysisInfo& monthAnalysisInfo(MonthAnalysis id);
std::optional<MonthAnalysis> monthAnalysisNamed(QStringView name);

} // namespace tessaro
