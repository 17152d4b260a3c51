/*
 * Builds the home page from the list that sectionKinds() returns: one card for each entry, laid
 * out in a scrolling flow under a header. Clicks on a card and on the header's sidebar button
 * leave as signals, so the page itself switches nothing. Texts are kept apart from construction:
 * retranslate() sets them once at the end of the constructor and again at each language change.
 */
#include "app/interface/features/dashboard/widgets/dashboard_content.h"

#include "app/interface/features/analyses/section_kinds.h"
#include "app/interface/features/dashboard/widgets/quick_nav_card.h"
#include "app/interface/theme/app_theme.h"
#include "app/interface/widgets/flow_layout.h"
#include "app/presentation/l10n/app_localizations.h"
#include "morvel_shared/src/widgets/section_header.h"
#include "platform/core/language.h"
#include "platform/widgets/material_symbols.h"
#include "platform/widgets/scroll_page.h"

#include <QVBoxLayout>

namespace tessaro {

DashboardContent::DashboardContent(bool isSidebarVisible, QWidget* parent)
    : QWidget(parent), m_header(new morvel::SectionHeader(isSidebarVisible, this)) {
    setObjectName(QStringLiteral("dashboardContent"));
    connect(m_header, &morvel::SectionHeader::sidebarToggleRequested, this,
            &DashboardContent::sidebarToggleRequested);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 24, 24, 0);
    layout->setSpacing(24);
    layout->addWidget(m_header);

    QWidget* page = platform::addScrollPage(layout, this);
    auto* pageLayout = new QVBoxLayout(page);
    pageLayout->setContentsMargins(4, 4, 4, 24); // room for the cards' shadows
    auto* flow = new FlowLayout(nullptr, 16);
    for (const SectionKind& kind : sectionKinds()) {
        auto* card = new QuickNavCard(kind.symbol, AppTheme::colour(kind.accent), page);
        card->setObjectName(QStringLiteral("quickNavCard") + kind.key.toString());
        // The handler keeps its own copy of the section, as the loop variable is gone by the time
        // of a click.
        connect(card, &QuickNavCard::clicked, this,
                [this, section = kind.section] { emit sectionChosen(section); });
        flow->addWidget(card);
        m_cards.append(card);
    }
    // Hands the flow, made with a null parent, over to the page's layout.
    pageLayout->addLayout(flow);
    pageLayout->addStretch();

    // Must follow the loop, since it only reaches cards already in m_cards.
    retranslate();
    connect(&platform::LanguageSelection::instance(), &platform::LanguageSelection::changed, this,
            &DashboardContent::retranslate);
}

void DashboardContent::setSidebarVisible(bool visible) {
    m_header->setSidebarVisible(visible);
}

void DashboardContent::retranslate() {
    const auto& l = AppLocalizations::of();
    m_header->setTitle(l.navDashboard());
    // Card i belongs to entry i, so sectionKinds() has to give the same order at each call.
    for (qsizetype i = 0; i < m_cards.size(); ++i)
        m_cards[i]->setTexts(sectionKinds()[i].navTitle(l), sectionKinds()[i].subtitle(l));
}

} // namespace tessaro
