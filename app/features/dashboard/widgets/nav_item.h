#pragma once

#include <QFrame>

class QLabel;

namespace platform {
class SymbolLabel;
}

namespace tessaro {

// An entry of the sidebar: a symbol and a label, white and bold on a light tint when selected.
class NavItem : public QFrame {
    Q_OBJECT
public:
    NavItem(char16_t symbol, QWidget* parent = nullptr);
    void setText(const QString& text);
    QString text() const;
    void setSelected(bool selected);
    bool isSelected() const { return m_selected; }

signals:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    platform::SymbolLabel* m_symbol;
    QLabel* m_label;
    bool m_selected = false;
};

} // namespace tessaro
