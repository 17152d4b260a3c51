#include "platform/widgets/painted_text.h"

#include "platform/core/errors.h"

#include <QFontMetrics>
#include <QPaintEngine>
#include <QPainter>
#include <QRect>

#include <algorithm>

namespace platform {

namespace {

bool listening = false;

QList<PaintedText>& noted() {
    static QList<PaintedText> texts;
    return texts;
}

// What shows of a box drawn by the painter, in its device's coordinates: a row scrolled half out of
// its view is cut by the view's edge.
QRect shownExtent(QPainter* painter, const QRect& box) {
    const QTransform toDevice = painter->deviceTransform();
    QRect extent = toDevice.mapRect(box);
    if (painter->hasClipping())
        extent &= toDevice.mapRect(painter->clipBoundingRect()).toAlignedRect();
    if (const QRegion system = painter->paintEngine()->systemClip(); !system.isEmpty())
        extent &= system.boundingRect();
    return extent;
}

// Where a text lies in its box once aligned there.
QRect textExtent(QPainter* painter, const QRect& box, int alignment, const QString& text) {
    if (text.isEmpty())
        return {};
    return shownExtent(painter, painter->fontMetrics().boundingRect(box, alignment, text));
}

} // namespace

int figureWidth(const QFontMetrics& metrics, const QString& figure, int usualWidth) {
    return std::max(usualWidth, metrics.horizontalAdvance(figure) + 1);
}

void drawFigure(QPainter* painter, const QRect& box, int alignment, const QString& figure) {
    painter->drawText(box, alignment, figure);
    if (listening)
        PaintedTextLog::note({figure, figure, box.width(), painter->fontMetrics().horizontalAdvance(figure),
                              true, textExtent(painter, box, alignment, figure)});
}

QString drawName(QPainter* painter, const QRect& box, int alignment, const QString& name) {
    const QFontMetrics metrics = painter->fontMetrics();
    // Eliding lays the whole text out first: a server's name of megabytes would hold the window.
    const QString drawn =
        metrics.elidedText(shortened(name, kShownNameChars), Qt::ElideRight, std::max(0, box.width()));
    painter->drawText(box, alignment, drawn);
    if (listening)
        PaintedTextLog::note({name, drawn, box.width(), metrics.horizontalAdvance(drawn), false,
                              textExtent(painter, box, alignment, drawn)});
    return drawn;
}

void PaintedTextLog::start() {
    listening = true;
    noted().clear();
}

QList<PaintedText> PaintedTextLog::take() {
    listening = false;
    return std::exchange(noted(), {});
}

bool PaintedTextLog::isListening() {
    return listening;
}

void PaintedTextLog::note(PaintedText text) {
    if (listening)
        noted().append(std::move(text));
}

void PaintedTextLog::noteMark(QPainter* painter, const QRect& box, const QString& what) {
    if (listening)
        note({what, what, box.width(), box.width(), true, shownExtent(painter, box)});
}

} // namespace platform
