/*
 * Shows a month between two chevron buttons and passes their clicks on as signals. It keeps no
 * month of its own and a click does not change its text: whoever handles previousMonth or
 * nextMonth must call setMonth with the new month.
 */
#include "app/features/dashboard/widgets/month_selector.h"

#include "app/core/utils/month_text.h"
#include "platform/icon_font.h"
#include "platform/material_symbols.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>

namespace tessaro {

namespace {

// The symbol is a character of the icon font, so the button needs that font to draw it as an
// arrow.
QToolButton* chevron(const QString& name, char16_t symbol, QWidget* parent) {
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setFont(platform::iconFont(22));
    button->setText(QString(QChar(symbol)));
    button->setAutoRaise(true);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

} // namespace

MonthSelector::MonthSelector(QWidget* parent)
    : QFrame(parent),
      m_previous(chevron(QStringLiteral("previousMonthButton"), platform::symbols::chevronLeft, this)),
      m_text(new QLabel(this)),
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
    // The label takes all the spare width, which keeps the chevrons at the edges however long the
    // month's name is.
    row->addWidget(m_text, 1);
    row->addWidget(m_next);
    connect(m_previous, &QToolButton::clicked, this, &MonthSelector::previousMonth);
    connect(m_next, &QToolButton::clicked, this, &MonthSelector::nextMonth);
}

void MonthSelector::setMonth(int year, int month, bool isCurrentMonth) {
    m_text->setText(monthYearText(year, month));
    // Only the way forward is bounded; the previous chevron stays enabled for every month.
    m_next->setEnabled(!isCurrentMonth);
}

} // namespace tessaro
