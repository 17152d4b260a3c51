/*
 * Shows a section header with the chosen month under it and keeps both texts current. A new month
 * and a change of language take the same path through retranslate, which rebuilds them from the
 * stored title function, year and month. The title is kept as a function because its text has to
 * be fetched again for each language.
 */
#include "app/interface/features/dashboard/widgets/analysis_placeholder.h"

#include "app/domain/utils/month_text.h"
#include "app/interface/l10n/app_localizations.h"
#include "morvel_shared/src/widgets/section_header.h"
#include "platform/core/language.h"

#include <QLabel>
#include <QVBoxLayout>

namespace tessaro {

AnalysisPlaceholder::AnalysisPlaceholder(Title title, int year, int month, bool isSidebarVisible,
                                         std::function<void()> onToggleSidebar, QWidget* parent)
    : QWidget(parent), m_title(std::move(title)), m_year(year), m_month(month),
      m_header(new morvel::SectionHeader(isSidebarVisible, std::move(onToggleSidebar), this)),
      m_monthLabel(new QLabel(this)) {
    setObjectName(QStringLiteral("analysisSection"));
    m_monthLabel->setObjectName(QStringLiteral("sectionMonth"));
    m_monthLabel->setProperty("role", QStringLiteral("muted"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 24, 24, 24);
    layout->setSpacing(8);
    layout->addWidget(m_header);
    layout->addWidget(m_monthLabel);
    layout->addStretch();
    retranslate();
    // The widget is the receiver, so Qt drops the connection when it is destroyed, though the
    // language selection lives on.
    connect(&platform::LanguageSelection::instance(), &platform::LanguageSelection::changed, this,
            &AnalysisPlaceholder::retranslate);
}

void AnalysisPlaceholder::setSidebarVisible(bool visible) {
    m_header->setSidebarVisible(visible);
}

void AnalysisPlaceholder::setMonth(int year, int month) {
    m_year = year;
    m_month = month;
    retranslate();
}

void AnalysisPlaceholder::retranslate() {
    m_header->setTitle(m_title(AppLocalizations::of()));
    m_monthLabel->setText(monthYearText(m_year, m_month));
}

} // namespace tessaro
