#pragma once

#include <QProxyStyle>

namespace platform {

// A proxy style whose scroll bars look as its base draws them, drawn once for each look they take
// (size, position, state, colours) and copied after. Fusion fills a bar's groove and handle with
// gradients, and Qt's raster engine splits a tall gradient fill over its shared thread pool and
// waits for the parts: at every paint of a bar, a wait on other threads inside the window's frame.
// Defended by section_bench's "large" line (the longest scrolling frame).
class CachedScrollBarsStyle : public QProxyStyle {
    Q_OBJECT
public:
    explicit CachedScrollBarsStyle(QStyle* base);
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                            const QWidget* widget = nullptr) const override;
};

} // namespace platform
