#pragma once

#include "app/domain/analyses/month_analyses.h"
#include "app/interface/features/analyses/detail_view.h"
#include "app/interface/features/analyses/ingredient_groups.h"
#include "app/interface/features/dashboard/dashboard_section.h"

#include <QColor>
#include <QList>
#include <QStringView>

namespace tessaro {

class AppLocalizations;

// Everything that differs between the analysis sections on screen: one row each. A new analysis is
// a row here (beside its row in the month analyses), its view function and its entries; the
// dashboard, the sidebar, the home cards, the routes and the screenshots read the rest from the row.
struct SectionKind {
    DashboardSection section;
    MonthAnalysis analysis;
    // For object names: "ByMachineType" ("navItemByMachineType", "quickNavCardByMachineType").
    QStringView key;
    char16_t symbol;
    QColor colour;                                // of its home card, the same on every visit
    QString (*navTitle)(const AppLocalizations&); // in the sidebar and on its home card
    QString (*title)(const AppLocalizations&);    // in its header and on printed pages
    QString (*subtitle)(const AppLocalizations&); // on its home card
    QList<IngredientEntry> (*entries)(const MonthData&);
    DetailView (*describe)(const MonthData&, const DetailSelection&);
    // The overview shows its own card for errors that are not connection errors; the others always
    // show the connection notice.
    bool errorCardForOtherErrors = false;
    bool noDataInCard = false;

    // Its standalone route: "/by-machine-type".
    QString route() const;
};

// Every analysis section, in the order the sidebar and the home cards list them.
const QList<SectionKind>& sectionKinds();
// The row of an analysis section; none for Home and About.
const SectionKind* sectionKind(DashboardSection section);

} // namespace tessaro
