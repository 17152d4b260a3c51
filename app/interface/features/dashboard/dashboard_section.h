#pragma once

#include <QList>
#include <QString>

namespace tessaro {

class AppLocalizations;

// The sections the dashboard shows beside its sidebar, one at a time: Home, an analysis (each with
// its row in the section kinds), About.
enum class DashboardSection { Home, Consumption, ByMachineType, ByOperator, Trends, Watch, About };

// The sidebar's entries above the month selection, in their order: Home, then every analysis;
// About sits below it.
QList<DashboardSection> navigationSections();

// The section's title in the interface language, as the sidebar lists it.
QString sectionTitle(DashboardSection section, const AppLocalizations& l);
// Its Material symbol.
char16_t sectionSymbol(DashboardSection section);
// A name for object names: "Home", "Consumption", "ByMachineType", "ByOperator", "Trends", "Watch",
// "About".
QString sectionKey(DashboardSection section);

} // namespace tessaro
