#pragma once

#include <QFrame>

namespace tessaro {

// A frame that acts as one button: a left click on it, or Enter or Space while it has the focus.
class ClickableFrame : public QFrame {
    Q_OBJECT
public:
    explicit ClickableFrame(QWidget* parent = nullptr);

signals:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
};

} // namespace tessaro
