#pragma once

#include <QString>

namespace tessaro {

class AppLocalizations;

// The sections the dashboard shows beside its sidebar, one at a time.
enum class DashboardSection { Home, Consumption, ByMachineType, ByOperator, About };

// The sidebar's entries above the month selection, in their order; About sits below it.
inline constexpr DashboardSection kNavigationSections[] = {
    DashboardSection::Home, DashboardSection::Consumption, DashboardSection::ByMachineType,
    DashboardSection::ByOperator};
// The three analyses, as the home cards offer them.
inline constexpr DashboardSection kAnalysisSections[] = {
    DashboardSection::Consumption, DashboardSection::ByMachineType, DashboardSection::ByOperator};

// The section's title in the interface language, as the sidebar lists it.
QString sectionTitle(DashboardSection section, const AppLocalizations& l);
// Its Material symbol.
char16_t sectionSymbol(DashboardSection section);
// A name for object names: "Home", "Consumption", "ByMachineType", "ByOperator", "About".
QString sectionKey(DashboardSection section);

} // namespace tessaro
