/*
 * Answers what the navigation needs to know of a section from the table of section kinds. Home and
 * About have no row there, so their title, symbol and key are written out here as the fallback.
 */
#include "app/interface/features/dashboard/dashboard_section.h"

#include "app/interface/features/analyses/section_kinds.h"
#include "app/presentation/l10n/app_localizations.h"
#include "platform/widgets/material_symbols.h"

namespace tessaro {

QList<DashboardSection> navigationSections() {
    QList<DashboardSection> sections{DashboardSection::Home};
    for (const SectionKind& kind : sectionKinds())
        sections.append(kind.section);
    return sections;
}

QString sectionTitle(DashboardSection section, const AppLocalizations& l) {
    if (const SectionKind* kind = sectionKind(section))
        return kind->navTitle(l);
    // Whatever has no row and is not Home ends up as About, so a new section needs its row to get
    // a title of its own.
    return section == DashboardSection::Home ? l.navDashboard() : l.navAbout();
}

char16_t sectionSymbol(DashboardSection section) {
    if (const SectionKind* kind = sectionKind(section))
        return kind->symbol;
    return section == DashboardSection::Home ? platform::symbols::dashboard : platform::symbols::info;
}

QString sectionKey(DashboardSection section) {
    if (const SectionKind* kind = sectionKind(section))
        return kind->key.toString();
    return section == DashboardSection::Home ? QStringLiteral("Home") : QStringLiteral("About");
}

} // namespace tessaro
