#pragma once

#include <QList>
#include <QString>

class QFontMetrics;
class QPainter;
class QRect;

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
};

} // namespace platform
