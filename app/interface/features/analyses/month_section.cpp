#include "app/interface/features/analyses/month_section.h"

#include "app/domain/utils/month_text.h"
#include "app/interface/theme/app_theme.h"
#include "platform/core/language.h"

#include <QDate>
#include <QEvent>

namespace tessaro {

MonthSection::MonthSection(std::optional<int> year, std::optional<int> month, QWidget* parent)
    : QWidget(parent), m_dark(AppTheme::isDark()), m_year(year), m_month(month) {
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
