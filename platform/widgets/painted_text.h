#pragma once

#include <QList>
#include <QRect>
#include <QString>

class QFontMetrics;
class QPainter;

namespace platform {

// Text that delegates paint themselves, which no label reports: figures are never cut (their box
// widens to them), names give way with an ellipsis. What was drawn, in how much room and how much
// it needed, is noted while a screen audit listens.
struct PaintedText {
    QString full;  // the text meant
    QString drawn; // what was drawn: the text itself, or a name shortened with an ellipsis
    int room = 0;
    int needed = 0; // the width the drawn text takes
    bool figure = false;
    // Where the drawn text lies in the painter's device, as much of it as shows: two painted texts
    // (or marks) that meet are drawn over each other.
    QRect extent;
};

// The width of a figure's box: the usual width, or more when the figure needs it.
int figureWidth(const QFontMetrics& metrics, const QString& figure, int usualWidth);

// Draws a figure whole in its box (widened by figureWidth beforehand) and notes it.
void drawFigure(QPainter* painter, const QRect& box, int alignment, const QString& figure);
// Draws a name in its box, shortened with an ellipsis when it does not fit, and notes it;
// returns what was drawn.
QString drawName(QPainter* painter, const QRect& box, int alignment, const QString& name);

class PaintedTextLog {
public:
    // From now on every painted figure and name is noted, until take().
    static void start();
    static QList<PaintedText> take();
    static bool isListening();
    static void note(PaintedText text);
    // Notes a mark drawn beside painted text (a status dot), so that text drawn over it shows.
    static void noteMark(QPainter* painter, const QRect& box, const QString& what);
};

} // namespace platform
