/*
 * Paints scroll bars from pixmaps in Qt's shared pixmap cache, so a bar that looks the same as
 * before is copied instead of drawn again. Other controls and transient bars go straight to the
 * base style. The key leaves out the bar's position, so equal bars in different places share a
 * pixmap.
 */
#include "platform/widgets/cached_scroll_bars.h"

#include <QPainter>
#include <QPixmap>
#include <QPixmapCache>
#include <QStyleOption>

namespace platform {

CachedScrollBarsStyle::CachedScrollBarsStyle(QStyle* base) : QProxyStyle(base) {}

void CachedScrollBarsStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                                               QPainter* painter, const QWidget* widget) const {
    const auto* bar = qstyleoption_cast<const QStyleOptionSlider*>(option);
    // A transient bar fades in and out: each of its frames is drawn as it comes.
    if (control != CC_ScrollBar || !bar || option->rect.isEmpty() ||
        proxy()->styleHint(SH_ScrollBar_Transient, option, widget)) {
        QProxyStyle::drawComplexControl(control, option, painter, widget);
        return;
    }
    const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
    // Whatever changes the look must be part of the key, or an old picture would come back.
    // Hovering and pressing show in the state and active parts, new colours in the palette's key.
    const QString key = QStringLiteral("platform-scrollbar-%1x%2@%3-%4-%5:%6:%7:%8:%9-")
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
        // A bar of 14 by 200 at ratio 2 gets 28 by 400 pixels, while painting still uses 14 by
        // 200.
        drawn = QPixmap(bar->rect.size() * ratio);
        drawn.setDevicePixelRatio(ratio);
        drawn.fill(Qt::transparent);
        QStyleOptionSlider atOrigin(*bar);
        atOrigin.rect.moveTopLeft(QPoint(0, 0));
        QPainter onPixmap(&drawn);
        // Calls the base class by name, since entering this override again would miss the same key
        // and recurse.
        QProxyStyle::drawComplexControl(control, &atOrigin, &onPixmap, widget);
        onPixmap.end();
        // The local pixmap is painted below even if the cache does not keep it.
        QPixmapCache::insert(key, drawn);
    }
    painter->drawPixmap(bar->rect.topLeft(), drawn);
}

} // namespace platform
