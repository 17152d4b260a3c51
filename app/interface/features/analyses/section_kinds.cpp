/*
 * Keeps one table that describes the analysis sections: their identity, route, symbol, colour,
 * texts, and the functions that create and describe them. Code elsewhere can thus open or list a
 * section without naming its class. The templates above the table turn typed view functions and
 * section constructors into plain functions of one signature, which the entries can hold.
 * sectionKind() searches the same table, so a new section needs only an entry here to be found.
 */
#include "app/interface/features/analyses/section_kinds.h"

#include "app/interface/features/analyses/analysis_section.h"
#include "app/interface/features/analyses/trends_section.h"
#include "app/interface/features/analyses/watch_section.h"
#include "app/presentation/consumption_detail.h"
#include "app/presentation/ingredient_entries.h"
#include "app/presentation/l10n/app_localizations.h"
#include "app/presentation/machine_type_detail.h"
#include "app/presentation/operator_detail.h"
#include "platform/widgets/material_symbols.h"

namespace tessaro {

namespace {

// A section's view function over the month of its own analysis.
template <typename Record, DetailView (*view)(const Record&, const DetailSelection&)>
DetailView describe(const MonthData& month, const DetailSelection& selection) {
    // The month must hold the Record named in the table, so an entry's analysis and its describe<>
    // have to agree. For ByOperator that is MonthlyOperatorBreakdown, the type operatorView takes.
    return view(std::get<Record>(month), selection);
}

// A constructor has no address to store, so each section class gets this function instead. The new
// section belongs to the given parent, as Qt widgets do.
template <typename Section>
MonthSection* create(const SectionKind& kind, std::optional<int> year, std::optional<int> month,
                     bool isSidebarVisible, QWidget* parent) {
    return new Section(kind, year, month, isSidebarVisible, parent);
}

} // namespace

const QList<SectionKind>& sectionKinds() {
    // Built at the first call and never changed after, so references and pointers to its entries
    // stay valid; MonthSection keeps such a reference. Texts are functions of the localizations,
    // not strings, so they follow a change of language. Trends and Watch have null where the
    // others name their entries and view functions, so these must be checked before a call.
    // Entries that stop early leave the remaining members at their defaults.
    static const QList<SectionKind> kinds{
        {DashboardSection::Consumption, MonthAnalysis::Consumption, u"Consumption", u"/consumption",
         platform::symbols::barChart, ColourRole::AccentBlue,
         [](const AppLocalizations& l) { return l.navConsumption(); },
         [](const AppLocalizations& l) { return l.navConsumption(); },
         [](const AppLocalizations& l) { return l.cardConsumptionSubtitle(); }, create<AnalysisSection>,
         consumptionEntries, describe<MonthlyBreakdown, consumptionView>, true, true},
        {DashboardSection::ByMachineType, MonthAnalysis::ByMachineType, u"ByMachineType", u"/by-machine-type",
         platform::symbols::coffeeMaker, ColourRole::AccentBrown,
         [](const AppLocalizations& l) { return l.navByMachineType(); },
         [](const AppLocalizations& l) { return l.machineTypeTitle(); },
         [](const AppLocalizations& l) { return l.cardMachineTypeSubtitle(); }, create<AnalysisSection>,
         machineTypeEntries, describe<MonthlyMachineBreakdown, machineTypeView>},
        {DashboardSection::ByOperator, MonthAnalysis::ByOperator, u"ByOperator", u"/by-operator",
         platform::symbols::person, ColourRole::AccentTeal,
         [](const AppLocalizations& l) { return l.navByOperator(); },
         [](const AppLocalizations& l) { return l.operatorTitle(); },
         [](const AppLocalizations& l) { return l.cardOperatorSubtitle(); }, create<AnalysisSection>,
         operatorEntries, describe<MonthlyOperatorBreakdown, operatorView>},
        // Twelve months of the overview's answers per ingredient, and next month's need.
        {DashboardSection::Trends, MonthAnalysis::Consumption, u"Trends", u"/trends",
         platform::symbols::trendingUp, ColourRole::AccentPurple,
         [](const AppLocalizations& l) { return l.navTrends(); },
         [](const AppLocalizations& l) { return l.navTrends(); },
         [](const AppLocalizations& l) { return l.cardTrendsSubtitle(); }, create<TrendsSection>, nullptr,
         nullptr, false, true},
        // The machines the machine-type months flag again and again, over six months.
        {DashboardSection::Watch, MonthAnalysis::ByMachineType, u"Watch", u"/machines-to-watch",
         platform::symbols::visibility, ColourRole::Danger,
         [](const AppLocalizations& l) { return l.navWatch(); },
         [](const AppLocalizations& l) { return l.navWatch(); },
         [](const AppLocalizations& l) { return l.cardWatchSubtitle(); }, create<WatchSection>, nullptr,
         nullptr, false, true},
    };
    return kinds;
}

// Looks up by section, since an analysis does not single one out: Consumption and Trends share
// one, as do ByMachineType and Watch. The result points into the table and is not to be deleted.
const SectionKind* sectionKind(DashboardSection section) {
    for (const SectionKind& kind : sectionKinds())
        if (kind.section == section)
            return &kind;
    // A section without an entry gives null, which callers have to expect.
    return nullptr;
}

} // namespace tessaro
