/*
 * Turns one seed colour into a light and a dark theme, each a scheme with the palette and style
 * sheet derived from it, built on first use and kept until the program ends. Colours outside the
 * scheme come from a switch over roles, mostly fixed values with a few read from the scheme. Which
 * theme is shown is not stored here: it is read back from the application's palette, so the
 * one-argument lookups follow whatever palette was applied last. Fonts are put together anew at
 * each call.
 */
#include "app/interface/theme/app_theme.h"

#include "platform/widgets/icon_font.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QGuiApplication>

namespace tessaro {
namespace {

// Writes the alpha first, as #AARRGGBB, the order Qt style sheets read: black with alpha 138
// becomes #8a000000. The plain name() would drop the alpha.
QString css(const QColor& color) {
    return color.name(QColor::HexArgb);
}

QPalette paletteFrom(const platform::ColorScheme& s) {
    QPalette p;
    // QPalette::All writes the active, inactive and disabled groups at once, so the disabled text
    // colours further down must be set after these calls or they would be overwritten.
    const auto setAll = [&p](QPalette::ColorRole role, const QColor& color) {
        p.setColor(QPalette::All, role, color);
    };
    setAll(QPalette::Window, s.surface);
    setAll(QPalette::WindowText, s.onSurface);
    setAll(QPalette::Base, s.surfaceContainerLowest);
    setAll(QPalette::AlternateBase, s.surfaceContainerLow);
    setAll(QPalette::Text, s.onSurface);
    setAll(QPalette::PlaceholderText, s.onSurfaceVariant);
    setAll(QPalette::Button, s.surfaceContainerHigh);
    setAll(QPalette::ButtonText, s.primary);
    setAll(QPalette::BrightText, s.error);
    setAll(QPalette::Highlight, s.primary);
    setAll(QPalette::HighlightedText, s.onPrimary);
    setAll(QPalette::Link, s.primary);
    setAll(QPalette::ToolTipBase, s.inverseSurface);
    setAll(QPalette::ToolTipText, s.onInverseSurface);
    setAll(QPalette::Light, s.surfaceContainerHighest);
    // ConfirmOverlay takes its card colour from Midlight, and AppStyle takes the edge of an
    // unchecked box from Dark below, so a change to either role shows there too.
    setAll(QPalette::Midlight, s.surfaceContainerHigh);
    setAll(QPalette::Mid, s.outlineVariant);
    setAll(QPalette::Dark, s.outline);
    setAll(QPalette::Shadow, s.shadow);
    // Disabled text is the normal text colour at 38 % opacity, so it fades towards whatever
    // surface lies behind it.
    QColor disabled = s.onSurface;
    disabled.setAlphaF(0.38f);
    for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        p.setColor(QPalette::Disabled, role, disabled);
    return p;
}

// The placeholders are filled in two passes. The first arg() call has nine values and takes the
// nine lowest numbers, %1 to %9; the second takes what is left, %10 to %13. A placeholder added or
// removed shifts the values after it, so the numbers and the argument order must be changed
// together. %1 and %2 hold the same colour now but stay separate, one for cards and one for
// buttons.
QString styleSheetFrom(const platform::ColorScheme& s) {
    QString sheet =
        QStringLiteral(R"(
QWidget#card, QFrame[card="true"] { background: %1; border-radius: 12px; }
QPushButton { background: %2; color: %3; border: none; border-radius: 8px; padding: 8px 20px; font-weight: 500; }
QPushButton:hover { background: %4; }
QPushButton:disabled { background: %5; color: %6; }
QPushButton[flat="true"] { background: transparent; color: %3; }
QLineEdit, QPlainTextEdit, QComboBox { background: %7; color: %8; border: 1px solid %9; border-radius: 8px; padding: 8px 12px; }
QLineEdit:focus, QPlainTextEdit:focus { border: 2px solid %3; }
QComboBox QLineEdit, QComboBox QLineEdit:focus { border: none; padding: 0; background: transparent; }
QToolBar QComboBox { padding: 2px 6px; min-width: 70px; }
QToolTip { background: %10; color: %11; border: none; padding: 4px 8px; }
QProgressBar { background: %12; border: none; border-radius: 2px; max-height: 4px; }
QProgressBar::chunk { background: %3; border-radius: 2px; }
QLabel[role="muted"] { color: %13; }
)")
            .arg(css(s.surfaceContainerLow), css(s.surfaceContainerLow), css(s.primary),
                 css(s.surfaceContainerHigh), css(s.surfaceContainerHighest), css(s.onSurfaceVariant),
                 css(s.surfaceContainerHighest), css(s.onSurface), css(s.outline))
            .arg(css(s.inverseSurface), css(s.onInverseSurface), css(s.primaryContainer),
                 css(s.onSurfaceVariant));
    // Only the light theme fixes these table colours. The tints are translucent, alpha 26 of 255
    // being about 10 % and 13 about 5 %, so the row's own background shows through.
    if (!s.dark) {
        sheet += QStringLiteral(R"(
QHeaderView::section { background: #F5F5F5; }
QTableView::item:selected { background: rgba(33, 150, 243, 26); color: %1; }
QTableView::item:hover { background: rgba(158, 158, 158, 13); }
)")
                     .arg(css(s.onSurface));
    }
    return sheet;
}

} // namespace

// Only the roles taken from the generated scheme build it: a theme not in use is not computed for
// a colour that does not depend on it.
QColor AppTheme::colour(ColourRole role, bool dark) {
    // There is no default label, so a compiler that checks switches over enums can point out a
    // role added without a colour.
    switch (role) {
    case ColourRole::MutedText:
        return QColor(0x9E, 0x9E, 0x9E);
    case ColourRole::Danger:
        return QColor(0xF4, 0x43, 0x36);
    case ColourRole::Success:
        return QColor(0x4C, 0xAF, 0x50);
    case ColourRole::Panel:
        // The dark theme's primary is a light tone that white cannot be read on.
        return dark ? of(dark).scheme.primaryContainer : of(dark).scheme.primary;
    case ColourRole::OnPanel:
        return QColor(Qt::white);
    case ColourRole::CardSurface:
        // White would glare in the dark theme: its raised surface instead.
        return dark ? of(dark).scheme.surfaceContainerLow : QColor(Qt::white);
    case ColourRole::Shadow:
        return of(dark).scheme.shadow;
    // Alpha 138 of 255 is about 54 %, so the window stays visible, dimmed, behind a dialog.
    case ColourRole::Scrim:
        return QColor(0, 0, 0, 138);
    case ColourRole::NoticeSurface:
        return QColor(0xFF, 0xF3, 0xCD);
    case ColourRole::NoticeBorder:
        return QColor(0xF0, 0xC3, 0x6D);
    case ColourRole::NoticeText:
        return QColor(0x5C, 0x44, 0x00);
    case ColourRole::NoticeSymbol:
        return QColor(0x8A, 0x66, 0x00);
    case ColourRole::CriticalMark:
        return QColor(0xE5, 0x39, 0x35);
    case ColourRole::ElevatedMark:
        return QColor(0xFB, 0x8C, 0x00);
    // Words need more contrast with the surface than a dot does, so the two text roles change with
    // the theme while the two mark roles above keep one value.
    case ColourRole::CriticalText:
        return dark ? QColor(0xFF, 0x8A, 0x80) : QColor(0xA6, 0x1B, 0x1B);
    case ColourRole::ElevatedText:
        return dark ? QColor(0xFF, 0xB7, 0x4D) : QColor(0x8F, 0x42, 0x00);
    case ColourRole::AccentBlue:
        return QColor(0x21, 0x96, 0xF3);
    case ColourRole::AccentBrown:
        return QColor(0x79, 0x55, 0x48);
    case ColourRole::AccentTeal:
        return QColor(0x00, 0x96, 0x88);
    case ColourRole::AccentPurple:
        return QColor(0x8E, 0x24, 0xAA);
    }
    return {}; // not reached: every role has its colour
}

QString AppTheme::css(ColourRole role, int alpha) {
    QColor value = colour(role);
    // Zero is a real alpha, fully transparent, so a negative number is what stands for keeping the
    // role's own.
    if (alpha >= 0)
        value.setAlpha(alpha);
    return value.name(QColor::HexArgb);
}

// Lightness runs from 0 to 255, so 128 splits it in the middle. The application object must exist,
// and until a theme has been applied the answer describes the palette Qt started with.
bool AppTheme::isDark() {
    return QGuiApplication::palette().color(QPalette::Window).lightness() < 128;
}

const Theme& AppTheme::lightTheme() {
    // A local static is initialised once even when several threads arrive together: the others
    // wait for the first. That is what lets warmUp() run beside other work, and the reference
    // returned stays valid while the program runs.
    static const Theme theme = build(false);
    return theme;
}

const Theme& AppTheme::darkTheme() {
    static const Theme theme = build(true);
    return theme;
}

// The scheme is set first because the palette and the style sheet are both derived from it, which
// keeps the three in agreement.
Theme AppTheme::build(bool dark) {
    Theme theme;
    theme.scheme = platform::ColorScheme::fromSeed(kSeed, dark);
    theme.palette = paletteFrom(theme.scheme);
    theme.styleSheet = styleSheetFrom(theme.scheme);
    return theme;
}

QFont AppTheme::font(TextStyle style) {
    // The Material 3 type scale: pixel size and weight of each style.
    struct Scale {
        int pixels;
        QFont::Weight weight;
    };
    // The starting value equals bodyMedium and stands for a style that has no case below.
    Scale scale{14, QFont::Normal};
    switch (style) {
    case TextStyle::headlineLarge:
        scale = {32, QFont::Normal};
        break;
    case TextStyle::headlineMedium:
        scale = {28, QFont::Normal};
        break;
    case TextStyle::headlineSmall:
        scale = {24, QFont::Normal};
        break;
    case TextStyle::titleLarge:
        scale = {22, QFont::Normal};
        break;
    case TextStyle::titleMedium:
        scale = {16, QFont::Medium};
        break;
    case TextStyle::bodyLarge:
        scale = {16, QFont::Normal};
        break;
    case TextStyle::bodyMedium:
        scale = {14, QFont::Normal};
        break;
    case TextStyle::labelLarge:
        scale = {14, QFont::Medium};
        break;
    }
    // Starting from the application's font keeps its family; the size and weight are replaced. A
    // size in pixels takes the place of the one in points, so the text does not grow with the
    // screen's point scale.
    QFont font = QGuiApplication::font();
    font.setPixelSize(scale.pixels);
    font.setWeight(scale.weight);
    return font;
}

void AppTheme::warmUp() {
    // Only what is shared between threads: the schemes, the font registry and fontconfig's cache.
    lightTheme();
    darkTheme();
    // The results of these calls are dropped: they are made for what they load on the way.
    QFontDatabase::families();
    iconFont(24);
}

QFont AppTheme::iconFont(int pixelSize) {
    return platform::iconFont(pixelSize);
}

} // namespace tessaro
