#include "platform/widgets/window_geometry.h"

#include <QEvent>
#include <QWidget>

namespace platform {

WindowGeometry::WindowGeometry(QWidget* window, const QByteArray& saved, Save save)
    : QObject(window), m_window(window), m_save(std::move(save)) {
    // Qt keeps a saved place on a screen that is still there, else moves it onto one.
    if (!saved.isEmpty())
        m_window->restoreGeometry(saved);
    m_window->installEventFilter(this);
}

bool WindowGeometry::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_window && event->type() == QEvent::Close)
        m_save(m_window->saveGeometry());
    return false;
}

} // namespace platform
