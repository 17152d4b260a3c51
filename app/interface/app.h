#pragma once

#include <QObject>
#include <QTranslator>

#include <chrono>
#include <memory>

class QStackedWidget;
class QWidget;

namespace platform {
class Router;
}

namespace tessaro {

class ThemeMode;

// The root of the interface: the window with its title, the themes, the text catalogues and the
// named routes. Opens "/", the splash screen.
class TessaroApp : public QObject {
    Q_OBJECT
public:
    static inline const QString kTitle = QStringLiteral("Tessaro");

    // The theme mode may have been set up ahead, while start-up waited; one is made otherwise.
    explicit TessaroApp(std::chrono::milliseconds splashDelay = std::chrono::milliseconds{500},
                        ThemeMode* themeMode = nullptr);
    ~TessaroApp() override;

    void show();
    QWidget* window() const { return m_window.get(); }
    platform::Router& router() const { return *m_router; }
    ThemeMode& themeMode() const { return *m_themeMode; }

private:
    void addRoutes(std::chrono::milliseconds splashDelay);
    void loadToolkitTexts(const QString& language);

    std::unique_ptr<QWidget> m_window;
    QStackedWidget* m_stack;
    platform::Router* m_router;
    ThemeMode* m_themeMode;
    QTranslator m_toolkitTexts;
};

} // namespace tessaro
