#pragma once

#include <QProxyStyle>

namespace tessaro {

// Fusion, with a check box drawn in the theme's colours: its edge in the outline colour, which
// stands out from every surface in both themes (Fusion's own edge is a shade of the window, a
// dark square on a dark header), filled with the primary colour and a check mark when checked.
// Scroll bars look as Fusion draws them, drawn once for each look they take and copied after (see
// drawComplexControl).
class AppStyle : public QProxyStyle {
    Q_OBJECT
public:
    AppStyle();
    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget = nullptr) const override;
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                            const QWidget* widget = nullptr) const override;
};

} // namespace tessaro
