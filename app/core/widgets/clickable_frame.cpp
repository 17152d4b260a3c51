/*
 * Turns mouse and key events into the one clicked() signal.
 */
#include "app/core/widgets/clickable_frame.h"

#include <QKeyEvent>
#include <QMouseEvent>

namespace tessaro {

ClickableFrame::ClickableFrame(QWidget* parent) : QFrame(parent) {
    setCursor(Qt::PointingHandCursor);
    // Lets Tab as well as a click give the frame the focus, without which no key press would
    // arrive.
    setFocusPolicy(Qt::StrongFocus);
}

// Letting go outside the frame emits nothing, so a press can be abandoned by dragging away.
void ClickableFrame::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
}

void ClickableFrame::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space)
        emit clicked();
    else
        QFrame::keyPressEvent(event);
}

} // namespace tessaro
