#pragma once

#include <QWidget>

#include <functional>

class QLabel;
class QPushButton;

namespace tessaro {

// The full-panel notice of a section whose data server refuses this computer's key (401, 403):
// no Retry helps, so it says so in words and offers to activate again, which asks first and then
// logs out to the activation screen.
class ActivationRefusedWidget : public QWidget {
    Q_OBJECT
public:
    // onActivateAgain runs once the user has confirmed.
    explicit ActivationRefusedWidget(std::function<void()> onActivateAgain, QWidget* parent = nullptr);

private:
    void retranslate();
    void confirm();

    std::function<void()> m_onActivateAgain;
    QLabel* m_title;
    QLabel* m_message;
    QPushButton* m_activate;
};

// What "Activate again" does once confirmed: the session's logout, to the activation screen.
void activateAgain();

} // namespace tessaro
