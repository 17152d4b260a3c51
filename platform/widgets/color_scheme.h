#pragma once

#include <QColor>

namespace platform {

// Hue, chroma and tone (HCT): CAM16 hue and chroma with CIELAB L* as tone, the colour space that
// Material 3 builds its tonal palettes in.
struct Hct {
    double hue = 0;
    double chroma = 0;
    double tone = 0;

    static Hct fromColor(const QColor& color);
    // The in-gamut colour of this hue and tone whose chroma comes closest to the one asked for.
    QColor toColor() const;
};

// A Material 3 colour scheme of the "tonal spot" kind, generated from one seed colour.
struct ColorScheme {
    bool dark = false;
    QColor primary, onPrimary, primaryContainer, onPrimaryContainer;
    QColor secondary, onSecondary, secondaryContainer, onSecondaryContainer;
    QColor tertiary, onTertiary, tertiaryContainer, onTertiaryContainer;
    QColor error, onError, errorContainer, onErrorContainer;
    QColor surface, onSurface, surfaceVariant, onSurfaceVariant;
    QColor surfaceDim, surfaceBright;
    QColor surfaceContainerLowest, surfaceContainerLow, surfaceContainer, surfaceContainerHigh,
        surfaceContainerHighest;
    QColor inverseSurface, onInverseSurface, inversePrimary;
    QColor outline, outlineVariant, shadow, scrim;

    static ColorScheme fromSeed(const QColor& seed, bool dark);
};

} // namespace platform
