#include "platform/widgets/painted_text.h"

#include <QFontMetrics>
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

} // namespace

int figureWidth(const QFontMetrics& metrics, const QString& figure, int usualWidth) {
    return std::max(usualWidth, metrics.horizontalAdvance(figure) + 1);
}

void drawFigure(QPainter* painter, const QRect& box, int alignment, const QString& figure) {
    painter->drawText(box, alignment, figure);
    if (listening)
        PaintedTextLog::note(
            {figure, figure, box.width(), painter->fontMetrics().horizontalAdvance(figure), true});
}

QString drawName(QPainter* painter, const QRect& box, int alignment, const QString& name) {
    const QFontMetrics metrics = painter->fontMetrics();
    const QString drawn = metrics.elidedText(name, Qt::ElideRight, std::max(0, box.width()));
    painter->drawText(box, alignment, drawn);
    if (listening)
        PaintedTextLog::note({name, drawn, box.width(), metrics.horizontalAdvance(drawn), false});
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

} // namespace platform
