/*
 * Sets a header above a scrolling page of cards, one for each row of a fixed table, and turns a
 * click on a card into a call of the navigation callback with that row's section number. The cards
 * are kept in table order and retranslate finds them by position, so a change to the table's order
 * or length needs the same change there. Titles and texts are set at the end of construction and
 * again at each language change.
 */
#include "app/features/dashboard/widgets/dashboard_content.h"

#include "app/core/widgets/flow_layout.h"
#include "app/features/dashboard/widgets/quick_nav_card.h"
#include "app/l10n/app_localizations.h"
#include "morvel_shared/src/widgets/section_header.h"
#include "platform/language.h"
#include "platform/material_symbols.h"
#include "platform/scroll_page.h"

#include <QVBoxLayout>

namespace tessaro {

namespace {

// The section number is both what a click passes on and the end of the card's object name: section
// 2 gives "quickNavCard2".
struct CardKind {
    char16_t symbol;
    QColor colour;
    int section;
};

// Blue, brown and teal: each analysis keeps its colour on every visit.
const CardKind kCards[] = {{platform::symbols::barChart, QColor(0x21, 0x96, 0xF3), 1},
                           {platform::symbols::coffeeMaker, QColor(0x79, 0x55, 0x48), 2},
                           {platform::symbols::person, QColor(0x00, 0x96, 0x88), 3}};

} // namespace

DashboardContent::DashboardContent(bool isSidebarVisible, std::function<void()> onToggleSidebar,
                                   std::function<void(int)> onNavigate, QWidget* parent)
    : QWidget(parent),
      m_header(new morvel::SectionHeader(isSidebarVisible, std::move(onToggleSidebar), this)) {
    setObjectName(QStringLiteral("dashboardContent"));
    auto* layout = new QVBoxLayout(this);
    // No bottom margin here: the page keeps its own 24 inside the scrolled area, below the cards.
    layout->setContentsMargins(24, 24, 24, 0);
    layout->setSpacing(24);
    layout->addWidget(m_header);

    QWidget* page = platform::addScrollPage(layout, this);
    auto* pageLayout = new QVBoxLayout(page);
    pageLayout->setContentsMargins(4, 4, 4, 24); // room for the cards' shadows
    // Made without a parent because addLayout below gives it one; a layout can belong to only one
    // parent.
    auto* flow = new FlowLayout(nullptr, 16);
    for (const CardKind& kind : kCards) {
        auto* card = new QuickNavCard(kind.symbol, kind.colour, page);
        card->setObjectName(QStringLiteral("quickNavCard%1").arg(kind.section));
        // The section number and the callback are copied into the lambda, which outlives this loop
        // and the constructor's parameters. The callback must not be empty, or the click throws.
        connect(card, &QuickNavCard::clicked, this,
                [onNavigate, section = kind.section] { onNavigate(section); });
        flow->addWidget(card);
        m_cards.append(card);
    }
    pageLayout->addLayout(flow);
    pageLayout->addStretch();

    // Must follow the loop, since it reads m_cards[0] to m_cards[2].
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
    m_cards[0]->setTexts(l.navConsumption(), l.cardConsumptionSubtitle());
    m_cards[1]->setTexts(l.navByMachineType(), l.cardMachineTypeSubtitle());
    m_cards[2]->setTexts(l.navByOperator(), l.cardOperatorSubtitle());
}

} // namespace tessaro
