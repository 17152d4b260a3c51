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

// The colours the generated scheme does not name, one role per purpose: every widget and style
// sheet asks the theme for them, so each is set in one place for both themes.
enum class ColourRole {
    MutedText,     // the splash's subtitle, the home cards' subtitles, the pairing's countdown
    Danger,        // the pairing's last half-minute and its failures
    Success,       // the pairing's check mark
    Panel,         // the sidebar's background
    OnPanel,       // text and symbols on it (lighter tones are this one, made translucent)
    CardSurface,   // the home cards
    Shadow,        // under raised cards and buttons (made translucent)
    Scrim,         // behind a modal dialog
    NoticeSurface, // the offline banner: amber in both themes, a notice and not an error
    NoticeBorder,
    NoticeText,
    NoticeSymbol,
    CriticalMark, // the status dots
    ElevatedMark,
    CriticalText, // status words, readable on the theme's surface
    ElevatedText,
    AccentBlue, // the sections' symbols on their home cards
    AccentBrown,
    AccentTeal,
    AccentPurple,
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

    static QColor colour(ColourRole role, bool dark);
    // In the theme shown now.
    static QColor colour(ColourRole role) { return colour(role, isDark()); }
    // For a style sheet, with the role's alpha or the one given (0-255).
    static QString css(ColourRole role, int alpha = -1);

    static QFont font(TextStyle style);
    // The Material icon font at a pixel size; symbols are drawn by their code points.
    static QFont iconFont(int pixelSize);

    // Registers the fonts and computes both schemes ahead of the first screen. Thread-safe, so
    // that start-up can run it beside its own work.
    static void warmUp();

private:
    static Theme build(bool dark);
};

} // namespace tessaro
