#include "app/interface/features/analyses/month_section.h"

#include "app/domain/utils/month_text.h"
#include "app/interface/features/analyses/section_toolbar.h"
#include "app/interface/theme/app_theme.h"
#include "platform/core/language.h"

#include <QDate>
#include <QEvent>
#include <QVBoxLayout>

namespace tessaro {

MonthSection::MonthSection(std::optional<int> year, std::optional<int> month, bool isSidebarVisible,
                           std::function<void()> onToggleSidebar, QWidget* parent)
    : QWidget(parent), m_toolbar(new SectionToolbar(isSidebarVisible, std::move(onToggleSidebar), this)),
      m_body(new QVBoxLayout), m_dark(AppTheme::isDark()), m_year(year), m_month(month) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 24, 24, 24);
    layout->setSpacing(16);
    layout->addWidget(m_toolbar);
    m_body->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(m_body, 1);
    connect(m_toolbar, &SectionToolbar::printRequested, this, &MonthSection::_print);
    connect(m_toolbar, &SectionToolbar::downloadRequested, this, &MonthSection::_exportCsv);
    connect(m_toolbar, &SectionToolbar::refreshRequested, this, &MonthSection::_loadData);
    connect(&platform::LanguageSelection::instance(), &platform::LanguageSelection::changed, this,
            &MonthSection::redraw);
}

void MonthSection::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // A theme switch reaches every widget as a new palette: redrawn once, after it has.
    if (event->type() == QEvent::PaletteChange && AppTheme::isDark() != m_dark) {
        m_dark = AppTheme::isDark();
        QMetaObject::invokeMethod(this, &MonthSection::redraw, Qt::QueuedConnection);
    }
}

MonthSection::~MonthSection() = default;

void MonthSection::setSidebarVisible(bool visible) {
    m_toolbar->setSidebarVisible(visible);
}

void MonthSection::setMonth(int year, int month) {
    if (m_year == year && m_month == month)
        return;
    m_year = year;
    m_month = month;
    _loadData();
}

int MonthSection::_selectedYear() const {
    return m_year.value_or(QDate::currentDate().year());
}

int MonthSection::_selectedMonth() const {
    return m_month.value_or(QDate::currentDate().month());
}

QString MonthSection::monthTitle(const QString& title) const {
    return title + QStringLiteral(" · ") + monthYearText(_selectedYear(), _selectedMonth());
}

} // namespace tessaro
