#include "app/interface/features/dashboard/widgets/dashboard_content.h"

#include "app/interface/features/dashboard/widgets/quick_nav_card.h"
#include "app/interface/l10n/app_localizations.h"
#include "app/interface/widgets/flow_layout.h"
#include "morvel_shared/src/widgets/section_header.h"
#include "platform/core/language.h"
#include "platform/widgets/material_symbols.h"
#include "platform/widgets/scroll_page.h"

#include <QVBoxLayout>

namespace tessaro {

namespace {

// Blue, brown and teal: each analysis keeps its colour on every visit.
QColor cardColour(DashboardSection section) {
    switch (section) {
    case DashboardSection::ByMachineType:
        return QColor(0x79, 0x55, 0x48);
    case DashboardSection::ByOperator:
        return QColor(0x00, 0x96, 0x88);
    default:
        return QColor(0x21, 0x96, 0xF3);
    }
}

} // namespace

DashboardContent::DashboardContent(bool isSidebarVisible, std::function<void()> onToggleSidebar,
                                   std::function<void(DashboardSection)> onNavigate, QWidget* parent)
    : QWidget(parent),
      m_header(new morvel::SectionHeader(isSidebarVisible, std::move(onToggleSidebar), this)) {
    setObjectName(QStringLiteral("dashboardContent"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 24, 24, 0);
    layout->setSpacing(24);
    layout->addWidget(m_header);

    QWidget* page = platform::addScrollPage(layout, this);
    auto* pageLayout = new QVBoxLayout(page);
    pageLayout->setContentsMargins(4, 4, 4, 24); // room for the cards' shadows
    auto* flow = new FlowLayout(nullptr, 16);
    for (const DashboardSection section : kAnalysisSections) {
        auto* card = new QuickNavCard(sectionSymbol(section), cardColour(section), page);
        card->setObjectName(QStringLiteral("quickNavCard") + sectionKey(section));
        connect(card, &QuickNavCard::clicked, this, [onNavigate, section] { onNavigate(section); });
        flow->addWidget(card);
        m_cards.append(card);
    }
    pageLayout->addLayout(flow);
    pageLayout->addStretch();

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
    const QString subtitles[] = {l.cardConsumptionSubtitle(), l.cardMachineTypeSubtitle(),
                                 l.cardOperatorSubtitle()};
    for (qsizetype i = 0; i < m_cards.size(); ++i)
        m_cards[i]->setTexts(sectionTitle(kAnalysisSections[i], l), subtitles[i]);
}

} // namespace tessaro
