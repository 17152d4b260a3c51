#include "app/domain/analyses/month_analyses.h"

#include "app/domain/services/csv_export_service.h"
#include "platform/core/errors.h"

namespace tessaro {

namespace {

template <typename Record>
MonthData decode(const QByteArray& json) {
    return Record::fromJson(json);
}

template <typename Record, void (*write)(const Record&, CsvWriter&)>
void writeCsv(const MonthData& month, CsvWriter& csv) {
    write(std::get<Record>(month), csv);
}

template <typename Record>
qsizetype itemCount(const MonthData& month) {
    const Record& record = std::get<Record>(month);
    if constexpr (requires { record.totals; })
        return record.totals.size();
    else
        return record.items.size();
}

template <typename Record, void (*write)(const Record&, CsvWriter&)>
constexpr MonthAnalysisInfo row(MonthAnalysis id, QStringView name, QStringView filePrefix,
                                QStringView path) {
    return {id, name, filePrefix, path, &decode<Record>, &writeCsv<Record, write>, &itemCount<Record>};
}

} // namespace

const std::array<MonthAnalysisInfo, 3>& monthAnalyses() {
    static const std::array<MonthAnalysisInfo, 3> analyses{{
        row<MonthlyBreakdown, &CsvExportService::writeConsumption>(
            MonthAnalysis::Consumption, u"consumption", u"consumption_", u"/results/monthly-breakdown"),
        row<MonthlyMachineBreakdown, &CsvExportService::writeMachineType>(
            MonthAnalysis::ByMachineType, u"by-machine-type", u"by_machine_type_",
            u"/results/monthly-breakdown-by-machine-type"),
        row<MonthlyOperatorBreakdown, &CsvExportService::writeOperator>(
            MonthAnalysis::ByOperator, u"by-operator", u"by_operator_",
            u"/results/monthly-breakdown-by-operator"),
    }};
    return analyses;
}

MonthData decodeMonth(const MonthAnalysisInfo& info, const QByteArray& json, int year, int month) {
    MonthData decoded = info.decode(json);
    const auto [namedYear, namedMonth] =
        std::visit([](const auto& record) { return std::pair(record.year, record.month); }, decoded);
    if (namedYear != year || namedMonth != month) {
        const auto text = [](int y, int m) {
            return QStringLiteral("%1-%2").arg(y, 4, 10, QLatin1Char('0')).arg(m, 2, 10, QLatin1Char('0'));
        };
        throw platform::DecodingException(QStringLiteral("year, month: the answer is for %1, not %2 as asked")
                                              .arg(text(namedYear, namedMonth), text(year, month)));
    }
    return decoded;
}

const MonthAnalysisInfo& monthAnalysisInfo(MonthAnalysis id) {
    for (const MonthAnalysisInfo& info : monthAnalyses())
        if (info.id == id)
            return info;
    return monthAnalyses().front(); // not reached: every analysis is listed
}

std::optional<MonthAnalysis> monthAnalysisNamed(QStringView name) {
    for (const MonthAnalysisInfo& info : monthAnalyses())
        if (info.name == name)
            return info.id;
    return std::nullopt;
}

} // namespace tessaro
