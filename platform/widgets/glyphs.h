#pragma once

#include <QFont>
#include <QList>
#include <QString>

class QPainter;
class QRect;

namespace platform {

// Whether every character of a short text (a category's emoji) has a glyph in the font or in a
// colour emoji font of the system. Without one it would draw as an empty box, and showing nothing
// is better. Answers are kept per text.
bool hasGlyphs(const QString& text, const QFont& font);

// Draws a short text (a category's emoji) left in `rect`, centred vertically, in the painter's
// font and pen, from a picture made once: a colour emoji is a compressed bitmap that the font
// engine would decode again at every paint. Returns the width drawn.
int drawIcon(QPainter* painter, const QRect& rect, const QString& icon);

} // namespace platform
