/*
 * Draws the check box indicator itself and passes the other primitives on to the base style, which
 * wraps Fusion. The colours are read from the option's palette at each paint, so nothing is stored
 * here and a new palette shows at the next repaint.
 */
#include "app/interface/theme/app_style.h"

#include <QPainter>
#include <QPainterPath>
#include <QStyleFactory>
#include <QStyleOption>

namespace tessaro {

AppStyle::AppStyle() : platform::CachedScrollBarsStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}

void AppStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                             const QWidget* widget) const {
    if (element != PE_IndicatorCheckBox) {
        CachedScrollBarsStyle::drawPrimitive(element, option, painter, widget);
        return;
    }
    const QPalette& palette = option->palette;
    // A partly checked box counts as on: it gets the same fill as a checked one, with a dash in
    // place of the tick.
    const bool on = option->state & (State_On | State_NoChange);
    const bool enabled = option->state & State_Enabled;
    // The 2-pixel pen is centred on the outline, so 1 pixel of it falls outside the box. A
    // 16-pixel rectangle gives a 13-pixel box and a 15-pixel drawing, which stays inside.
    const QRectF box = QRectF(option->rect).adjusted(1.5, 1.5, -1.5, -1.5);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    QColor edge = on ? palette.color(QPalette::Highlight) : palette.color(QPalette::Dark);
    // The fill of a box that is on uses this colour too, so both fade together.
    if (!enabled)
        edge.setAlphaF(0.38f);
    painter->setPen(QPen(edge, 2));
    painter->setBrush(on ? edge : palette.color(QPalette::Base));
    painter->drawRoundedRect(box, 3, 3);
    if (on) {
        QPainterPath mark;
        if (option->state & State_NoChange) {
            mark.moveTo(box.left() + box.width() * 0.25, box.center().y());
            mark.lineTo(box.right() - box.width() * 0.25, box.center().y());
        } else {
            // The points are fractions of the box, so the tick scales with it: in a 13-pixel box
            // it starts about 2.9 across and 6.8 down, turns at 5.5 and 9.4, and ends at 10.1 and
            // 3.9.
            mark.moveTo(box.left() + box.width() * 0.22, box.top() + box.height() * 0.52);
            mark.lineTo(box.left() + box.width() * 0.42, box.top() + box.height() * 0.72);
            mark.lineTo(box.left() + box.width() * 0.78, box.top() + box.height() * 0.30);
        }
        painter->setPen(
            QPen(palette.color(QPalette::HighlightedText), 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        // Without this the brush set for the box would also fill the area between the arms of the
        // open tick.
        painter->setBrush(Qt::NoBrush);
        painter->drawPath(mark);
    }
    painter->restore();
}

} // namespace tessaro
