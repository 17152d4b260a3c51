#pragma once

#include "app/domain/analyses/month_analyses.h"
#include "app/interface/features/dashboard/dashboard_section.h"
#include "app/presentation/detail_view.h"
#include "app/presentation/ingredient_groups.h"

#include "app/interface/theme/app_theme.h"

#include <QList>
#include <QStringView>
#include <optional>

namespace tessaro {

class AppLocalizations;
class MonthSection;
struct SectionKind;

// Makes a section of a kind for a month (none: the current month, read at each load).
using SectionFactory = MonthSection* (*)(const SectionKind& kind, std::optional<int> year,
                                         std::optional<int> month, bool isSidebarVisible, QWidget* parent);

// Everything that differs between the analysis sections on screen: one row each. A new analysis is
// a row here (beside its row in the month analyses), its view function and its entries; the
// dashboard, the sidebar, the home cards, the routes and the screenshots read the rest from the row.
struct SectionKind {
    DashboardSection section;
    MonthAnalysis analysis;
    // For object names: "ByMachineType" ("navItemByMachineType", "quickNavCardByMachineType").
    QStringView key;
    // Its standalone route: "/by-machine-type".
    QStringView route;
    char16_t symbol;
    ColourRole accent;                            // of its symbol on its home card
    QString (*navTitle)(const AppLocalizations&); // in the sidebar and on its home card
    QString (*title)(const AppLocalizations&);    // in its header and on printed pages
    QString (*subtitle)(const AppLocalizations&); // on its home card
    SectionFactory create;
    // For a section of one month's analysis: the ingredients it lists and the view function that
    // turns the month and a choice into its detail.
    QList<IngredientEntry> (*entries)(const MonthData&) = nullptr;
    DetailView (*describe)(const MonthData&, const DetailSelection&) = nullptr;
    // The overview shows its own card for errors that are not connection errors; the others always
    // show the connection notice.
    bool errorCardForOtherErrors = false;
    bool noDataInCard = false;
};

// Every analysis section, in the order the sidebar and the home cards list them.
const QList<SectionKind>& sectionKinds();
// The row of an analysis section; none for Home and About.
const SectionKind* sectionKind(DashboardSection section);

} // namespace tessaro
