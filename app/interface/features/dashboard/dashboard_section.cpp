#include "app/interface/features/dashboard/dashboard_section.h"

#include "app/interface/l10n/app_localizations.h"
#include "platform/widgets/material_symbols.h"

namespace tessaro {

QString sectionTitle(DashboardSection section, const AppLocalizations& l) {
    switch (section) {
    case DashboardSection::Home:
        return l.navDashboard();
    case DashboardSection::Consumption:
        return l.navConsumption();
    case DashboardSection::ByMachineType:
        return l.navByMachineType();
    case DashboardSection::ByOperator:
        return l.navByOperator();
    case DashboardSection::About:
        break;
    }
    return l.navAbout();
}

char16_t sectionSymbol(DashboardSection section) {
    switch (section) {
    case DashboardSection::Home:
        return platform::symbols::dashboard;
    case DashboardSection::Consumption:
        return platform::symbols::barChart;
    case DashboardSection::ByMachineType:
        return platform::symbols::coffeeMaker;
    case DashboardSection::ByOperator:
        return platform::symbols::person;
    case DashboardSection::About:
        break;
    }
    return platform::symbols::info;
}

QString sectionKey(DashboardSection section) {
    switch (section) {
    case DashboardSection::Home:
        return QStringLiteral("Home");
    case DashboardSection::Consumption:
        return QStringLiteral("Consumption");
    case DashboardSection::ByMachineType:
        return QStringLiteral("ByMachineType");
    case DashboardSection::ByOperator:
        return QStringLiteral("ByOperator");
    case DashboardSection::About:
        break;
    }
    return QStringLiteral("About");
}

} // namespace tessaro
