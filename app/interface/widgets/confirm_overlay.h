#pragma once

#include <QWidget>

#include <functional>

class QFrame;

namespace tessaro {

// A modal confirmation drawn over the window: a dimmed backdrop with a dialog card holding a title,
// a text, a flat cancel button and a raised confirm button. A click on the backdrop or Escape
// cancels, as the cancel button does.
class ConfirmOverlay : public QWidget {
    Q_OBJECT
public:
    static ConfirmOverlay* ask(QWidget* anchor, const QString& title, const QString& text,
                               const QString& cancel, const QString& confirm,
                               std::function<void()> onConfirm);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    ConfirmOverlay(QWidget* window, std::function<void()> onConfirm);
    void close(bool confirmed);
    QFrame* m_card;
    std::function<void()> m_onConfirm;
    bool m_closing = false;
};

} // namespace tessaro
