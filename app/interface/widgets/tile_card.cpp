/*
 * Paints a tile's rounded background and outline, then the focus ring over them.
 */
#include "app/interface/widgets/tile_card.h"

#include "app/interface/theme/app_theme.h"

#include <QGuiApplication>
#include <QPainter>

namespace tessaro {

// The painter keeps the last pen and brush set here, so a caller that draws further sets its own
// or wraps the call in save and restore.
void paintTileCard(QPainter* painter, const QRect& card, bool chosen, bool focused) {
    const auto& colours = AppTheme::current().scheme;
    QColor fill = QGuiApplication::palette().color(QPalette::Base);
    QPen outline(QGuiApplication::palette().color(QPalette::Mid), 0.5);
    if (chosen) {
        fill = colours.primary;
        // 26 of 255 is about a tenth: the tint replaces the base fill, and what was painted
        // beneath shows through.
        fill.setAlpha(26);
        outline = QPen(colours.primary, 1.5);
    }
    painter->setPen(outline);
    painter->setBrush(fill);
    painter->drawRoundedRect(QRectF(card).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
    if (focused) {
        painter->setPen(QPen(colours.primary, 2, Qt::DotLine));
        painter->setBrush(Qt::NoBrush);
        painter->drawRoundedRect(QRectF(card).adjusted(2, 2, -2, -2), 6, 6);
    }
}

} // namespace tessaro
