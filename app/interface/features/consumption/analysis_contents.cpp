/*
 * Defines the three analysis sections by filling in an AnalysisKind for each and handing it to the
 * common AnalysisSection frame. A kind supplies the functions that load a month from the server or
 * from the kept copy, turn it into list entries and create the detail pane. All of them exchange
 * MonthData, a variant, so the functions of one kind must agree on the same record type.
 */
#include "app/interface/features/consumption/analysis_contents.h"

#include "app/domain/services/api_service.h"
#include "app/interface/features/consumption/breakdown_detail_panel.h"
#include "app/interface/features/consumption/consumption_detail.h"
#include "app/interface/features/consumption/machine_type_detail.h"
#include "app/interface/features/consumption/operator_detail.h"
#include "app/interface/l10n/app_localizations.h"

namespace tessaro {

namespace {

// The request of a section, as the frame awaits it.
template <typename Record, QCoro::Task<Record> (ApiService::*request)(int, int, platform::Cancellation)>
QCoro::Task<MonthData> load(ApiService& api, int year, int month, platform::Cancellation cancel) {
    // The request is a template argument, so each instantiation is a plain function that needs no
    // captures. An error of the request passes through the await to the caller.
    auto loading = (api.*request)(year, month, std::move(cancel));
    co_return MonthData(co_await std::move(loading));
}

// The month as last loaded, kept on this computer.
template <typename Record>
QCoro::Task<std::optional<CachedMonth>> loadCached(ApiService& api, int year, int month,
                                                   platform::Cancellation cancel) {
    auto reading = api.cachedMonth<Record>(year, month, std::move(cancel));
    std::optional<Cached<Record>> kept = co_await std::move(reading);
    // Having no kept copy is an ordinary result, not an error; the frame then shows the failure
    // that made it look here.
    if (!kept)
        co_return std::nullopt;
    co_return CachedMonth{MonthData(std::move(kept->record)), kept->savedAt};
}

// The one kind here that sets errorCardForOtherErrors and noDataInCard, and that uses a detail
// panel class of its own.
AnalysisKind consumptionKind() {
    AnalysisKind kind;
    kind.exportKind = ExportKind::Consumption;
    // The title is a function of the language, so the frame can ask for it again after a language
    // change.
    kind.title = [](const AppLocalizations& l) { return l.navConsumption(); };
    kind.load = load<MonthlyBreakdown, &ApiService::getMonthlyBreakdown>;
    kind.loadCached = loadCached<MonthlyBreakdown>;
    kind.entries = consumptionEntries;
    kind.errorCardForOtherErrors = true;
    kind.noDataInCard = true;
    kind.detailPanel = [](QWidget* parent) { return new ConsumptionDetailPanel(parent); };
    return kind;
}

AnalysisKind machineTypeKind() {
    AnalysisKind kind;
    kind.exportKind = ExportKind::ByMachineType;
    kind.title = [](const AppLocalizations& l) { return l.machineTypeTitle(); };
    kind.load = load<MonthlyMachineBreakdown, &ApiService::getMonthlyBreakdownByMachineType>;
    kind.loadCached = loadCached<MonthlyMachineBreakdown>;
    kind.entries = machineTypeEntries;
    kind.detailPanel = [](QWidget* parent) {
        return new BreakdownDetailPanel(
            [](const MonthData& month, const DetailSelection& selection) {
                // std::get throws if the month holds another record type. It matches here because
                // load and loadCached of this kind both produce MonthlyMachineBreakdown.
                return machineTypeView(std::get<MonthlyMachineBreakdown>(month), selection);
            },
            parent);
    };
    return kind;
}

AnalysisKind operatorKind() {
    AnalysisKind kind;
    kind.exportKind = ExportKind::ByOperator;
    kind.title = [](const AppLocalizations& l) { return l.operatorTitle(); };
    kind.load = load<MonthlyOperatorBreakdown, &ApiService::getMonthlyBreakdownByOperator>;
    kind.loadCached = loadCached<MonthlyOperatorBreakdown>;
    kind.entries = operatorEntries;
    kind.detailPanel = [](QWidget* parent) {
        return new BreakdownDetailPanel(
            [](const MonthData& month, const DetailSelection& selection) {
                // This relies on the kind's loaders producing MonthlyOperatorBreakdown, just as
                // operatorEntries does.
                return operatorView(std::get<MonthlyOperatorBreakdown>(month), selection);
            },
            parent);
    };
    return kind;
}

} // namespace

// The constructors add nothing beyond the choice of kind; loading starts in the base constructor.
ConsumptionOverviewContent::ConsumptionOverviewContent(std::optional<int> year, std::optional<int> month,
                                                       bool isSidebarVisible,
                                                       std::function<void()> onToggleSidebar, QWidget* parent)
    : AnalysisSection(consumptionKind(), year, month, isSidebarVisible, std::move(onToggleSidebar), parent) {}

ByMachineTypeContent::ByMachineTypeContent(std::optional<int> year, std::optional<int> month,
                                           bool isSidebarVisible, std::function<void()> onToggleSidebar,
                                           QWidget* parent)
    : AnalysisSection(machineTypeKind(), year, month, isSidebarVisible, std::move(onToggleSidebar), parent) {}

ByOperatorContent::ByOperatorContent(std::optional<int> year, std::optional<int> month, bool isSidebarVisible,
                                     std::function<void()> onToggleSidebar, QWidget* parent)
    : AnalysisSection(operatorKind(), year, month, isSidebarVisible, std::move(onToggleSidebar), parent) {}

} // namespace tessaro
