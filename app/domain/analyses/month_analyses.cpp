/*
 * Holds one table row per analysis, so that callers can decode, count and export a month without
 * knowing its record type. row() fills in the functions for a record, each of which takes or
 * returns the MonthData variant and works on that one alternative. Checks at compile time tie a
 * row's position to its enum value, which the lookup by id relies on.
 */
#include "app/domain/analyses/month_analyses.h"

#include "app/domain/services/csv_export_service.h"
#include "platform/core/errors.h"

namespace tessaro {

namespace {

template <typename Record>
MonthData decode(const QByteArray& json) {
    return Record::fromJson(json);
}

// The writer is a template argument, so each wrapper is a plain function that fits the table's
// pointer. A month of another analysis makes std::get throw.
template <typename Record, void (*write)(const Record&, CsvWriter&)>
void writeCsv(const MonthData& month, CsvWriter& csv) {
    write(std::get<Record>(month), csv);
}

template <typename Record>
qsizetype itemCount(const MonthData& month) {
    const Record& record = std::get<Record>(month);
    // Only the branch that fits the record is compiled, so a record needs just one of the two
    // lists.
    if constexpr (requires { record.totals; })
        return record.totals.size();
    else
        return record.items.size();
}

// The row of the analysis whose record this is: its id is the record's place in the list.
template <typename Record, void (*write)(const Record&, CsvWriter&)>
constexpr MonthAnalysisInfo row(QStringView name, QStringView filePrefix, QStringView path) {
    // For a type outside the list, indexOf runs to the end and gives the count itself, which this
    // refuses.
    static_assert(std::size_t(analysisOf<Record>) < kMonthAnalysisCount, "a record of the list");
    return {analysisOf<Record>, name, filePrefix, path, &decode<Record>, &writeCsv<Record, write>,
            &itemCount<Record>};
}

// One row per analysis of the list, each in its record's place.
constexpr MonthAnalysisInfo kRows[] = {
    row<MonthlyBreakdown, &CsvExportService::writeConsumption>(u"consumption", u"consumption_",
                                                               u"/results/monthly-breakdown"),
    row<MonthlyMachineBreakdown, &CsvExportService::writeMachineType>(
        u"by-machine-type", u"by_machine_type_", u"/results/monthly-breakdown-by-machine-type"),
    row<MonthlyOperatorBreakdown, &CsvExportService::writeOperator>(
        u"by-operator", u"by_operator_", u"/results/monthly-breakdown-by-operator"),
};
static_assert(std::size(kRows) == kMonthAnalysisCount, "a row for every analysis of the list");
// Two swapped rows stop the build here; otherwise monthAnalysisInfo would hand out the wrong row.
static_assert(
    [] {
        for (std::size_t i = 0; i < kMonthAnalysisCount; ++i)
            if (std::size_t(kRows[i].id) != i)
                return false;
        return true;
    }(),
    "the rows in the list's order");

} // namespace

const std::array<MonthAnalysisInfo, kMonthAnalysisCount>& monthAnalyses() {
    // Copied once, on the first call, so references to its rows stay valid from then on.
    static const std::array<MonthAnalysisInfo, kMonthAnalysisCount> analyses = std::to_array(kRows);
    return analyses;
}

MonthData decodeMonth(const MonthAnalysisInfo& info, const QByteArray& json, int year, int month) {
    MonthData decoded = info.decode(json);
    // Reads the year and month from whichever record the variant holds; each must have both
    // fields.
    const auto [namedYear, namedMonth] =
        std::visit([](const auto& record) { return std::pair(record.year, record.month); }, decoded);
    checkNamedMonth(namedYear, namedMonth, year, month);
    return decoded;
}

void checkNamedMonth(int namedYear, int namedMonth, int year, int month) {
    if (namedYear == year && namedMonth == month)
        return;
    const auto text = [](int y, int m) {
        return QStringLiteral("%1-%2").arg(y, 4, 10, QLatin1Char('0')).arg(m, 2, 10, QLatin1Char('0'));
    };
    throw platform::DecodingException(QStringLiteral("year, month: the answer is for %1, not %2 as asked")
                                          .arg(text(namedYear, namedMonth), text(year, month)));
}

const MonthAnalysisInfo& monthAnalysisInfo(MonthAnalysis id) {
    return monthAnalyses()[std::size_t(id)];
}

// The match is exact, including case; an unknown name gives none.
std::optional<MonthAnalysis> monthAnalysisNamed(QStringView name) {
    for (const MonthAnalysisInfo& info : monthAnalyses())
        if (info.name == name)
            return info.id;
    return std::nullopt;
}

} // namespace tessaro
