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
    setColor(color);
}

void SymbolLabel::setColor(const QColor& color) {
    // A style sheet of its own: an application style sheet would override a palette colour.
    setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(color.name(QColor::HexArgb)));
}

} // namespace platform
