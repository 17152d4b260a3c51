#include "platform/widgets/window_geometry.h"

#include <QEvent>
#include <QSettings>
#include <QWidget>

namespace platform {

WindowGeometry::WindowGeometry(QWidget* window, QString key)
    : QObject(window), m_window(window), m_key(std::move(key)) {
    // Qt keeps a saved place on a screen that is still there, else moves it onto one.
    const QByteArray saved = QSettings().value(m_key).toByteArray();
    if (!saved.isEmpty())
        m_window->restoreGeometry(saved);
    m_window->installEventFilter(this);
}

bool WindowGeometry::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_window && event->type() == QEvent::Close)
        save();
    return false;
}

void WindowGeometry::save() const {
    QSettings settings;
    settings.setValue(m_key, m_window->saveGeometry());
}

} // namespace platform
