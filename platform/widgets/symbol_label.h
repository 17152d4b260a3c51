#pragma once

#include <QLabel>

namespace platform {

// One symbol of the Material icon font, at a pixel size and in a colour (the text colour when none).
// Decorative unless told otherwise (platform::setDecorative): assistive technology skips it.
class SymbolLabel : public QLabel {
    Q_OBJECT
public:
    SymbolLabel(char16_t codePoint, int pixelSize, QWidget* parent = nullptr);
    SymbolLabel(char16_t codePoint, int pixelSize, const QColor& color, QWidget* parent = nullptr);

    char16_t codePoint() const { return m_codePoint; }
    // A colour of its own, kept when a theme change polishes the widgets again.
    void setColor(const QColor& color);

private:
    char16_t m_codePoint;
};

} // namespace platform
