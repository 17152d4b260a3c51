#pragma once

#include "platform/widgets/color_scheme.h"

#include <QFont>
#include <QPalette>
#include <QString>

namespace tessaro {

// A complete theme: the generated colour scheme, the palette for Qt's own controls and the
// style sheet for the rest.
struct Theme {
    platform::ColorScheme scheme;
    QPalette palette;
    QString styleSheet;
};

enum class TextStyle {
    headlineLarge,
    headlineMedium,
    headlineSmall,
    titleLarge,
    titleMedium,
    bodyLarge,
    bodyMedium,
    labelLarge
};

class AppTheme {
public:
    static inline const QColor kSeed{0x3B, 0x1F, 0x1C};

    static const Theme& lightTheme();
    static const Theme& darkTheme();
    static const Theme& of(bool dark) { return dark ? darkTheme() : lightTheme(); }
    // Whether the application shows its dark theme now (its palette's window is dark).
    static bool isDark();
    static const Theme& current() { return of(isDark()); }

    static QFont font(TextStyle style);
    // The Material icon font at a pixel size; symbols are drawn by their code points.
    static QFont iconFont(int pixelSize);

    // Registers the fonts and computes both schemes ahead of the first screen. Thread-safe, so
    // that start-up can run it beside its own work.
    static void warmUp();

    // Loads the font engines of the first screen on the interface thread (each thread keeps its
    // own), while start-up waits for the credential store.
    static void warmUpInterfaceFonts();

private:
    static Theme build(bool dark);
};

} // namespace tessaro
