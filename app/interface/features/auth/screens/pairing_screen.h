#pragma once

#include "platform/core/observable.h"

#include <QDateTime>
#include <QWidget>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class QLabel;
class QPushButton;
class QTimer;
class QVBoxLayout;

namespace tessaro {

class PairingController;

// The device activation screen: starts an attempt as soon as it opens, shows the activation code
// with its countdown while the administrator decides, then the outcome, with Retry after a failure.
// It never navigates: the controller opens the dashboard on success.
class PairingScreen : public QWidget {
    Q_OBJECT
public:
    // Without a clock of its own, the screen reads the controller's.
    using Clock = std::function<QDateTime()>;

    explicit PairingScreen(Clock now = {},
                           std::chrono::milliseconds countdownInterval = std::chrono::seconds(1),
                           QWidget* parent = nullptr);
    ~PairingScreen() override;

    // Six characters as two groups of three; any other length unchanged.
    static QString _formatCode(const QString& code);
    // Minutes without a leading zero, a colon, seconds on two digits: 305 → "5:05".
    static QString formatCountdown(int seconds);
    // Grey while 30 seconds or more remain, red below.
    static QColor countdownColor(int seconds);

    platform::Observable<int> remainingSeconds{0};

protected:
    void changeEvent(QEvent* event) override;

private:
    enum class View { starting, waiting, claiming, completed, failure };

    void watchExpiry();
    void _updateCountdown();
    void rebuild();
    void retranslate();
    QWidget* buildView(View view);
    QWidget* buildProgress(QLabel*& text);
    QWidget* buildWaiting();
    QWidget* buildCompleted();
    QWidget* buildFailure();

    std::shared_ptr<PairingController> m_controller;
    Clock m_now;
    std::chrono::milliseconds m_countdownInterval;
    QTimer* m_countdownTimer = nullptr;

    QLabel* m_title;
    QVBoxLayout* m_bodyLayout;
    QWidget* m_body = nullptr;
    std::optional<View> m_view;
    // The parts of the current view that change with the state's values.
    QLabel* m_statusText = nullptr;
    QLabel* m_code = nullptr;
    QLabel* m_countdown = nullptr;
    QLabel* m_message = nullptr;
};

} // namespace tessaro
