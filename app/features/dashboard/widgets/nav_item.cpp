/*
 * Makes a frame act as a button: a left release inside it, or Return, Enter or Space while it has
 * the focus, emits clicked. A click does not select the entry; the owner decides that and calls
 * setSelected, which changes the font and the properties used for styling.
 */
#include "app/features/dashboard/widgets/nav_item.h"

#include "platform/symbol_label.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QStyle>

namespace tessaro {

NavItem::NavItem(char16_t symbol, QWidget* parent)
    : QFrame(parent), m_symbol(new platform::SymbolLabel(symbol, 22, this)), m_label(new QLabel(this)) {
    setProperty("navItem", true);
    setCursor(Qt::PointingHandCursor);
    // Lets the entry take the focus by Tab as well as by click; without it no key press would
    // arrive.
    setFocusPolicy(Qt::StrongFocus);
    m_symbol->setProperty("navSymbol", true);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(16, 10, 16, 10);
    row->setSpacing(14);
    row->addWidget(m_symbol);
    row->addWidget(m_label, 1);
    // Gives the "selected" property a value from the start, on the frame and both children.
    setSelected(false);
}

void NavItem::setText(const QString& text) {
    m_label->setText(text);
}

QString NavItem::text() const {
    return m_label->text();
}

void NavItem::setSelected(bool selected) {
    m_selected = selected;
    setProperty("selected", selected);
    QFont font = m_label->font();
    font.setBold(selected);
    m_label->setFont(font);
    // The sidebar's style sheet tells selected entries apart by the property.
    for (QWidget* widget :
         {static_cast<QWidget*>(this), static_cast<QWidget*>(m_symbol), static_cast<QWidget*>(m_label)}) {
        widget->setProperty("selected", selected);
        // Qt does not apply property selectors again when a property changes, so without this pair
        // the old look would stay.
        widget->style()->unpolish(widget);
        widget->style()->polish(widget);
    }
}

void NavItem::mouseReleaseEvent(QMouseEvent* event) {
    // The release comes here even when the pointer left the entry with the button held, so
    // dragging off before letting go calls the click off.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
}

void NavItem::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space)
        emit clicked();
    else
        QFrame::keyPressEvent(event);
}

} // namespace tessaro
