#pragma once

class QPainter;
class QRect;

namespace tessaro {

// The card behind a list's tile: the list's base with a thin outline, tinted and outlined in the
// primary colour when chosen, a dotted ring inside it when it has the keyboard's focus.
void paintTileCard(QPainter* painter, const QRect& card, bool chosen, bool focused);

} // namespace tessaro
