#pragma once

#include "platform/widgets/cached_scroll_bars.h"

namespace tessaro {

// Fusion, with a check box drawn in the theme's colours: its edge in the outline colour, which
// stands out from every surface in both themes (Fusion's own edge is a shade of the window, a
// dark square on a dark header), filled with the primary colour and a check mark when checked.
// Scroll bars look as Fusion draws them.
class AppStyle : public platform::CachedScrollBarsStyle {
    Q_OBJECT
public:
    AppStyle();
    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget = nullptr) const override;
};

} // namespace tessaro
