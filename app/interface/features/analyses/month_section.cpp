#include "app/interface/features/analyses/month_section.h"

#include "app/domain/utils/month_text.h"

#include <QDate>

namespace tessaro {

MonthSection::MonthSection(std::optional<int> year, std::optional<int> month, QWidget* parent)
    : QWidget(parent), m_year(year), m_month(month) {}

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
