/*
 * Turns mouse releases and key presses into one clicked signal, and tells assistive technology
 * when the checked state changes. Both kinds of input end in click(), which leaves the checked
 * state as it is; that changes through setChecked alone.
 */
#include "platform/widgets/clickable_frame.h"

#include "platform/widgets/accessibility.h"

#include <QAccessible>
#include <QKeyEvent>
#include <QMouseEvent>

namespace platform {

ClickableFrame::ClickableFrame(QWidget* parent) : QFrame(parent) {
    installAccessibility();
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
}

void ClickableFrame::click() {
    emit clicked();
}

// An unchanged value returns early, so assistive technology hears of real changes only.
void ClickableFrame::setChecked(bool checked) {
    if (m_checked == checked)
        return;
    m_checked = checked;
    QAccessible::State changed;
    changed.checked = true;
    QAccessibleStateChangeEvent event(this, changed);
    QAccessible::updateAccessibility(&event);
}

void ClickableFrame::mouseReleaseEvent(QMouseEvent* event) {
    // A release outside the frame does nothing: dragging off it abandons the press.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        click();
}

void ClickableFrame::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space)
        click();
    else
        QFrame::keyPressEvent(event);
}

} // namespace platform
