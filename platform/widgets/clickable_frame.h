#pragma once

#include <QFrame>

namespace platform {

// A frame that acts as one button: a left click on it, or Enter or Space while it has the focus.
// Assistive technology sees a button named by its first label (or its accessible name), with
// the other labels as its description; a checkable one reports whether it is checked.
class ClickableFrame : public QFrame {
    Q_OBJECT
public:
    explicit ClickableFrame(QWidget* parent = nullptr);

    void click();
    bool isCheckable() const { return m_checkable; }
    void setCheckable(bool checkable) { m_checkable = checkable; }
    bool isChecked() const { return m_checked; }
    void setChecked(bool checked);

signals:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    bool m_checkable = false;
    bool m_checked = false;
};

} // namespace platform
