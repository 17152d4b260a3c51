#pragma once

#include <QObject>
#include <QTimer>

namespace tessaro {

// Applies the light or dark theme to the whole application and follows the operating system's
// setting while the program runs. TESSARO_THEME=light|dark fixes the mode instead.
class ThemeMode : public QObject {
    Q_OBJECT
public:
    explicit ThemeMode(QObject* parent = nullptr);

    bool isDark() const { return m_dark; }
    // Reads the system setting again and applies the matching theme when it changed.
    void refresh();
    void applyTheme(bool dark);

signals:
    void changed(bool dark);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool systemPrefersDark();
    bool m_dark = false;
    bool m_applied = false;
    bool m_applying = false;
    QTimer m_recheck;
};

} // namespace tessaro
