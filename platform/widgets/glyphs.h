#pragma once

#include <QString>

class QFont;

namespace platform {

// Whether every character of a short text (a category's emoji) has a glyph in the font or in a
// colour emoji font of the system. Without one it would draw as an empty box, and showing nothing
// is better. Answers are kept per text.
bool hasGlyphs(const QString& text, const QFont& font);

} // namespace platform
