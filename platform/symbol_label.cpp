#include "symbol_label.h"

#include "icon_font.h"

namespace platform {

SymbolLabel::SymbolLabel(char16_t codePoint, int pixelSize, QWidget* parent)
    : QLabel(QString(QChar(codePoint)), parent), m_codePoint(codePoint) {
    setFont(iconFont(pixelSize));
    setAlignment(Qt::AlignCenter);
    setFixedSize(pixelSize, pixelSize);
}

SymbolLabel::SymbolLabel(char16_t codePoint, int pixelSize, const QColor& color, QWidget* parent)
    : SymbolLabel(codePoint, pixelSize, parent) {
    QPalette tinted = palette();
    tinted.setColor(QPalette::WindowText, color);
    setPalette(tinted);
}

} // namespace platform
