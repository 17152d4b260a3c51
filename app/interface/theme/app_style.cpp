#include "app/interface/theme/app_style.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmapCache>
#include <QStyleFactory>
#include <QStyleOption>

namespace tessaro {

AppStyle::AppStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}

void AppStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                             const QWidget* widget) const {
    if (element != PE_IndicatorCheckBox) {
        QProxyStyle::drawPrimitive(element, option, painter, widget);
        return;
    }
    const QPalette& palette = option->palette;
    const bool on = option->state & (State_On | State_NoChange);
    const bool enabled = option->state & State_Enabled;
    const QRectF box = QRectF(option->rect).adjusted(1.5, 1.5, -1.5, -1.5);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    QColor edge = on ? palette.color(QPalette::Highlight) : palette.color(QPalette::Dark);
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
            mark.moveTo(box.left() + box.width() * 0.22, box.top() + box.height() * 0.52);
            mark.lineTo(box.left() + box.width() * 0.42, box.top() + box.height() * 0.72);
            mark.lineTo(box.left() + box.width() * 0.78, box.top() + box.height() * 0.30);
        }
        painter->setPen(
            QPen(palette.color(QPalette::HighlightedText), 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter->setBrush(Qt::NoBrush);
        painter->drawPath(mark);
    }
    painter->restore();
}

// Fusion fills a scroll bar's groove and handle with gradients, and Qt's raster engine splits a
// tall gradient fill over its shared thread pool and waits for the parts: at every paint of a bar,
// a wait on other threads inside the window's frame. A bar is drawn into a pixmap once for each
// look it takes (its size, position, state and colours) and copied from there after.
void AppStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                                  QPainter* painter, const QWidget* widget) const {
    const auto* bar = qstyleoption_cast<const QStyleOptionSlider*>(option);
    // A transient bar fades in and out: each of its frames is drawn as it comes.
    if (control != CC_ScrollBar || !bar || option->rect.isEmpty() ||
        proxy()->styleHint(SH_ScrollBar_Transient, option, widget)) {
        QProxyStyle::drawComplexControl(control, option, painter, widget);
        return;
    }
    const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
    const QString key = QStringLiteral("tessaro-scrollbar-%1x%2@%3-%4-%5:%6:%7:%8:%9-")
                            .arg(bar->rect.width())
                            .arg(bar->rect.height())
                            .arg(ratio)
                            .arg(int(bar->orientation))
                            .arg(bar->minimum)
                            .arg(bar->maximum)
                            .arg(bar->sliderPosition)
                            .arg(bar->pageStep)
                            .arg(bar->singleStep) +
                        QStringLiteral("%1-%2-%3-%4-%5-%6")
                            .arg(int(bar->state))
                            .arg(int(bar->subControls))
                            .arg(int(bar->activeSubControls))
                            .arg(int(bar->upsideDown))
                            .arg(int(bar->direction))
                            .arg(bar->palette.cacheKey());
    QPixmap drawn;
    if (!QPixmapCache::find(key, &drawn)) {
        drawn = QPixmap(bar->rect.size() * ratio);
        drawn.setDevicePixelRatio(ratio);
        drawn.fill(Qt::transparent);
        QStyleOptionSlider atOrigin(*bar);
        atOrigin.rect.moveTopLeft(QPoint(0, 0));
        QPainter onPixmap(&drawn);
        QProxyStyle::drawComplexControl(control, &atOrigin, &onPixmap, widget);
        onPixmap.end();
        QPixmapCache::insert(key, drawn);
    }
    painter->drawPixmap(bar->rect.topLeft(), drawn);
}

} // namespace tessaro
