#include "app/interface/features/analyses/section_kinds.h"

#include "app/interface/features/analyses/consumption_detail.h"
#include "app/interface/features/analyses/ingredient_entries.h"
#include "app/interface/features/analyses/machine_type_detail.h"
#include "app/interface/features/analyses/operator_detail.h"
#include "app/interface/l10n/app_localizations.h"
#include "platform/widgets/material_symbols.h"

namespace tessaro {

namespace {

// A section's view function over the month of its own analysis.
template <typename Record, DetailView (*view)(const Record&, const DetailSelection&)>
DetailView describe(const MonthData& month, const DetailSelection& selection) {
    return view(std::get<Record>(month), selection);
}

} // namespace

QString SectionKind::route() const {
    return QLatin1Char('/') + monthAnalysisInfo(analysis).name.toString();
}

const QList<SectionKind>& sectionKinds() {
    static const QList<SectionKind> kinds{
        {DashboardSection::Consumption, MonthAnalysis::Consumption, u"Consumption",
         platform::symbols::barChart, QColor(0x21, 0x96, 0xF3),
         [](const AppLocalizations& l) { return l.navConsumption(); },
         [](const AppLocalizations& l) { return l.navConsumption(); },
         [](const AppLocalizations& l) { return l.cardConsumptionSubtitle(); }, consumptionEntries,
         describe<MonthlyBreakdown, consumptionView>, true, true},
        {DashboardSection::ByMachineType, MonthAnalysis::ByMachineType, u"ByMachineType",
         platform::symbols::coffeeMaker, QColor(0x79, 0x55, 0x48),
         [](const AppLocalizations& l) { return l.navByMachineType(); },
         [](const AppLocalizations& l) { return l.machineTypeTitle(); },
         [](const AppLocalizations& l) { return l.cardMachineTypeSubtitle(); }, machineTypeEntries,
         describe<MonthlyMachineBreakdown, machineTypeView>},
        {DashboardSection::ByOperator, MonthAnalysis::ByOperator, u"ByOperator", platform::symbols::person,
         QColor(0x00, 0x96, 0x88), [](const AppLocalizations& l) { return l.navByOperator(); },
         [](const AppLocalizations& l) { return l.operatorTitle(); },
         [](const AppLocalizations& l) { return l.cardOperatorSubtitle(); }, operatorEntries,
         describe<MonthlyOperatorBreakdown, operatorView>},
    };
    return kinds;
}

const SectionKind* sectionKind(DashboardSection section) {
    for (const SectionKind& kind : sectionKinds())
        if (kind.section == section)
            return &kind;
    return nullptr;
}

} // namespace tessaro
