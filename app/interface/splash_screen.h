#pragma once

#include <QWidget>

#include <chrono>

class QLabel;

namespace tessaro {

// Shown at start: after a short pause it opens the dashboard when a key is stored, activation
// otherwise.
class SplashScreen : public QWidget {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds kDelay{500};

    explicit SplashScreen(std::chrono::milliseconds delay = kDelay, QWidget* parent = nullptr);

private:
    void _checkAuth(std::chrono::milliseconds delay);
    void retranslate();
    QLabel* m_subtitle;
};

} // namespace tessaro
