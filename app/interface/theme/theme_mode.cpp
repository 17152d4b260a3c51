#include "app/interface/theme/theme_mode.h"

#include "app/interface/theme/app_style.h"
#include "app/interface/theme/app_theme.h"

#include <QApplication>
#include <QEvent>
#include <QStyleHints>

namespace tessaro {

ThemeMode::ThemeMode(QObject* parent) : QObject(parent) {
    QApplication::setStyle(new AppStyle);
    // Several windows report one system change: look once, after they have all been told.
    m_recheck.setSingleShot(true);
    m_recheck.setInterval(0);
    connect(&m_recheck, &QTimer::timeout, this, &ThemeMode::refresh);
#if QT_VERSION >= QT_VERSION_CHECK(6, 5, 0)
    connect(QGuiApplication::styleHints(), &QStyleHints::colorSchemeChanged, this, &ThemeMode::refresh);
#endif
    qApp->installEventFilter(this);
    refresh();
}

bool ThemeMode::systemPrefersDark() {
    const QByteArray forced = qgetenv("TESSARO_THEME").toLower();
    if (forced == "dark")
        return true;
    if (forced == "light")
        return false;
#if QT_VERSION >= QT_VERSION_CHECK(6, 5, 0)
    const Qt::ColorScheme scheme = QGuiApplication::styleHints()->colorScheme();
    if (scheme != Qt::ColorScheme::Unknown)
        return scheme == Qt::ColorScheme::Dark;
#endif
    // Before Qt 6.5 the system's choice shows only in its own palette: drop ours for a moment
    // to read the system's window colour.
    m_applying = true;
    QApplication::setPalette(QPalette());
    const bool dark = QApplication::palette().color(QPalette::Window).lightness() < 128;
    m_applying = false;
    return dark;
}

void ThemeMode::refresh() {
    const bool dark = systemPrefersDark();
    if (m_applied && dark == m_dark) {
        // The palette may have been dropped to look at the system's: put ours back.
        applyTheme(dark);
        return;
    }
    applyTheme(dark);
    emit changed(dark);
}

void ThemeMode::applyTheme(bool dark) {
    const Theme& theme = AppTheme::of(dark);
    m_applying = true;
    m_dark = dark;
    m_applied = true;
    QApplication::setPalette(theme.palette);
    if (qApp->styleSheet() != theme.styleSheet)
        qApp->setStyleSheet(theme.styleSheet);
    m_applying = false;
}

bool ThemeMode::eventFilter(QObject* watched, QEvent* event) {
    if (!m_applying && event->type() == QEvent::ThemeChange && watched->isWindowType())
        m_recheck.start();
    return QObject::eventFilter(watched, event);
}

} // namespace tessaro
