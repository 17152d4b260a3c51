#pragma once

#include <QElapsedTimer>
#include <QWidget>

#include <chrono>

class QLabel;

namespace tessaro {

// Shown at start, while start-up still reads the stored key: after a short pause (and once the key
// has been read) it opens the dashboard when a key is stored, activation otherwise.
class SplashScreen : public QWidget {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds kDelay{500};

    explicit SplashScreen(std::chrono::milliseconds delay = kDelay, QWidget* parent = nullptr);

private:
    void _checkAuth(std::chrono::milliseconds delay);
    void decide(std::chrono::milliseconds delay);
    void retranslate();
    QLabel* m_subtitle;
    QElapsedTimer m_shown;
};

} // namespace tessaro
