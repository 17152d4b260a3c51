/*
 * Turns a character of the icon font into a QIcon by way of an engine that draws it as text on
 * each request instead of storing an image. Both direct painting and pixmap requests end in the
 * same paint method, so colour and fading agree, and symbolButton builds on the same icon.
 */
#include "platform/widgets/symbol_icon.h"

#include "platform/widgets/icon_font.h"

#include <QGuiApplication>
#include <QIconEngine>
#include <QPainter>
#include <QPalette>
#include <QPixmap>
#include <QToolButton>

namespace platform {
namespace {

class SymbolIconEngine : public QIconEngine {
public:
    SymbolIconEngine(char16_t codePoint, std::optional<QColor> colour)
        : m_codePoint(codePoint), m_colour(colour) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State) override {
        // The palette is read at each paint, not when the icon is made.
        QColor colour = m_colour.value_or(QGuiApplication::palette().color(QPalette::ButtonText));
        // Fading multiplies the colour's own alpha: 0.5 becomes 0.15.
        if (mode == QIcon::Disabled)
            colour.setAlphaF(colour.alphaF() * 0.3f);
        painter->save();
        // The shorter side sets the glyph size, so a 24 by 16 box gets a 16 pixel symbol, centred.
        painter->setFont(iconFont(std::min(rect.width(), rect.height())));
        painter->setPen(colour);
        painter->drawText(rect, Qt::AlignCenter, QString(QChar(m_codePoint)));
        painter->restore();
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        QPixmap image(size);
        // A new pixmap's contents are undefined until filled.
        image.fill(Qt::transparent);
        QPainter painter(&image);
        paint(&painter, QRect(QPoint(0, 0), size), mode, state);
        return image;
    }

    QIconEngine* clone() const override { return new SymbolIconEngine(m_codePoint, m_colour); }

private:
    char16_t m_codePoint;
    std::optional<QColor> m_colour;
};

} // namespace

QIcon symbolIcon(char16_t codePoint, std::optional<QColor> colour) {
    // QIcon takes ownership of the engine.
    return QIcon(new SymbolIconEngine(codePoint, colour));
}

QToolButton* symbolButton(char16_t codePoint, int pixelSize, QWidget* parent, std::optional<QColor> colour) {
    auto* button = new QToolButton(parent);
    button->setIcon(symbolIcon(codePoint, colour));
    button->setIconSize(QSize(pixelSize, pixelSize));
    button->setToolButtonStyle(Qt::ToolButtonIconOnly);
    button->setAutoRaise(true);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

} // namespace platform
