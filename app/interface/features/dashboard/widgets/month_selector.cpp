/*
 * Shows one month between two arrow buttons and passes their clicks on as signals. It works out no
 * other month itself: the text moves on only when setMonth() is called with the new one. The year
 * and month are stored so that retranslate() can write them again in another language.
 */
#include "app/interface/features/dashboard/widgets/month_selector.h"

#include "app/domain/utils/month_text.h"
#include "app/interface/theme/app_theme.h"
#include "app/presentation/l10n/app_localizations.h"
#include "platform/core/language.h"
#include "platform/widgets/material_symbols.h"
#include "platform/widgets/plain_text.h"
#include "platform/widgets/symbol_icon.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>

namespace tessaro {

namespace {

// White on the sidebar's colour, in either theme.
QToolButton* chevron(const QString& name, char16_t symbol, QWidget* parent) {
    QToolButton* button = platform::symbolButton(symbol, 22, parent, AppTheme::colour(ColourRole::OnPanel));
    button->setObjectName(name);
    return button;
}

} // namespace

MonthSelector::MonthSelector(QWidget* parent)
    : QFrame(parent),
      m_previous(chevron(QStringLiteral("previousMonthButton"), platform::symbols::chevronLeft, this)),
      m_text(new platform::PlainLabel(this)),
      m_next(chevron(QStringLiteral("nextMonthButton"), platform::symbols::chevronRight, this)) {
    setObjectName(QStringLiteral("monthSelector"));
    m_text->setObjectName(QStringLiteral("monthText"));
    m_text->setAlignment(Qt::AlignCenter);
    QFont font = m_text->font();
    font.setWeight(QFont::Medium);
    m_text->setFont(font);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(4, 4, 4, 4);
    row->addWidget(m_previous);
    // The stretch gives the text all spare width, so the arrows stay at the edges however long the
    // month's name is.
    row->addWidget(m_text, 1);
    row->addWidget(m_next);
    connect(m_previous, &QToolButton::clicked, this, &MonthSelector::previousMonth);
    connect(m_next, &QToolButton::clicked, this, &MonthSelector::nextMonth);
    // No month is set yet, so this call names the arrows and leaves the text empty.
    retranslate();
    connect(&platform::LanguageSelection::instance(), &platform::LanguageSelection::changed, this,
            &MonthSelector::retranslate);
}

void MonthSelector::setMonth(int year, int month, bool isCurrentMonth) {
    m_year = year;
    m_month = month;
    m_text->setText(monthYearText(year, month));
    // The caller says whether this is the current month; nothing here reads the clock.
    m_next->setEnabled(!isCurrentMonth);
}

// The chevrons show glyphs of the icon font: their names say in words what they do.
void MonthSelector::retranslate() {
    const auto& l = AppLocalizations::of();
    m_previous->setAccessibleName(l.previousMonth());
    m_previous->setToolTip(l.previousMonth());
    m_next->setAccessibleName(l.nextMonth());
    m_next->setToolTip(l.nextMonth());
    // 0 means that setMonth() has not run. Without the test, the constructor's call would format
    // month 0 of year 0.
    if (m_month != 0)
        m_text->setText(monthYearText(m_year, m_month));
}

} // namespace tessaro
