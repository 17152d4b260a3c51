/*
 * Builds a clickable row of symbol and text whose selected state lives in three places: the
 * checked flag, the label's bold font and a property for the style sheet. setSelected() changes
 * them together, and the constructor calls it so that they agree from the start.
 */
#include "app/interface/features/dashboard/widgets/nav_item.h"

#include "platform/widgets/plain_text.h"
#include "platform/widgets/symbol_label.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QStyle>

namespace tessaro {

NavItem::NavItem(char16_t symbol, QWidget* parent)
    : platform::ClickableFrame(parent), m_symbol(new platform::SymbolLabel(symbol, 22, this)),
      m_label(new platform::PlainLabel(this)) {
    setProperty("navItem", true);
    setCheckable(true);
    m_symbol->setProperty("navSymbol", true);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(16, 10, 16, 10);
    row->setSpacing(14);
    row->addWidget(m_symbol);
    row->addWidget(m_label, 1);
    setSelected(false);
}

void NavItem::setText(const QString& text) {
    m_label->setText(text);
}

QString NavItem::text() const {
    return m_label->text();
}

void NavItem::setSelected(bool selected) {
    setChecked(selected);
    QFont font = m_label->font();
    font.setBold(selected);
    m_label->setFont(font);
    // The sidebar's style sheet tells selected entries apart by the property.
    for (QWidget* widget :
         {static_cast<QWidget*>(this), static_cast<QWidget*>(m_symbol), static_cast<QWidget*>(m_label)}) {
        widget->setProperty("selected", selected);
        // Qt does not match property selectors again when a property changes, so each widget is
        // unpolished and polished to take up the rules for its new value.
        widget->style()->unpolish(widget);
        widget->style()->polish(widget);
    }
}

} // namespace tessaro
