#include "platform/widgets/symbol_label.h"

#include "platform/widgets/accessibility.h"
#include "platform/widgets/icon_font.h"

namespace platform {

SymbolLabel::SymbolLabel(char16_t codePoint, int pixelSize, QWidget* parent)
    : QLabel(QString(QChar(codePoint)), parent), m_codePoint(codePoint) {
    setFont(iconFont(pixelSize));
    setAlignment(Qt::AlignCenter);
    setFixedSize(pixelSize, pixelSize);
    // Beside a text that says the same; a symbol that says something alone gets a name instead.
    setDecorative(this);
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
