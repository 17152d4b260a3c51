#pragma once

#include "platform/widgets/clickable_frame.h"

class QLabel;

namespace platform {
class SymbolLabel;
}

namespace tessaro {

// An entry of the sidebar: a symbol and a label, white and bold on a light tint when selected.
class NavItem : public platform::ClickableFrame {
    Q_OBJECT
public:
    NavItem(char16_t symbol, QWidget* parent = nullptr);
    void setText(const QString& text);
    QString text() const;
    void setSelected(bool selected);

private:
    platform::SymbolLabel* m_symbol;
    QLabel* m_label;
};

} // namespace tessaro
