/*
 * Checks the look of the application by measurement. Theme colours are converted to HCT to compare
 * tone and hue, and to WCAG luminance to compare contrast; scroll bars are rendered and compared
 * pixel by pixel with Fusion's own. The theme mode is driven through an environment variable and a
 * theme-change event. Several cases touch state shared by the whole process (the application
 * palette and style sheet, that variable, the pixmap cache), so the order of their set-up and
 * clean-up steps matters.
 */
#include "app/interface/theme/app_style.h"
#include "app/interface/theme/app_theme.h"
#include "app/interface/theme/theme_mode.h"
#include "app/interface/widgets/status_dots.h"

#include <QApplication>
#include <QImage>
#include <QPixmapCache>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStyleFactory>
#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>

#include <cmath>

namespace {

using platform::Hct;

// Hues lie on a circle, so the shorter way round counts. For 359 and 2 the plain difference is
// 357, and min(357, 3) gives 3.
double hueDistance(double a, double b) {
    const double d = std::fmod(std::abs(a - b), 360.0);
    return std::min(d, 360.0 - d);
}

TEST(ColorScheme, TheSeedSurvivesARoundTripThroughHct) {
    const QColor seed = tessaro::AppTheme::kSeed;
    const Hct hct = Hct::fromColor(seed);
    const QColor back = hct.toColor();
    // One step per channel is allowed, because the way back ends in rounding to 8-bit colour
    // values.
    EXPECT_LE(std::abs(back.red() - seed.red()), 1);
    EXPECT_LE(std::abs(back.green() - seed.green()), 1);
    EXPECT_LE(std::abs(back.blue() - seed.blue()), 1);
    // At tone 0 and tone 100 only black and white exist, so the requested chroma of 50 cannot be
    // reached and has to give way to the tone.
    EXPECT_EQ(Hct({hct.hue, 50, 0}).toColor(), QColor(Qt::black));
    EXPECT_EQ(Hct({hct.hue, 50, 100}).toColor(), QColor(Qt::white));
}

TEST(ColorScheme, RolesHaveTheirToneAndTheSeedsHue) {
    const double seedHue = Hct::fromColor(tessaro::AppTheme::kSeed).hue;
    struct Role {
        const char* name;
        QColor color;
        double tone;
        // False leaves the hue unchecked, as for the light onPrimary: at tone 100 it is white, and
        // a hue computed from white means nothing.
        bool seedHue;
    };
    const auto& light = tessaro::AppTheme::lightTheme().scheme;
    const auto& dark = tessaro::AppTheme::darkTheme().scheme;
    const Role roles[] = {
        {"light primary", light.primary, 40, true},
        {"light onPrimary", light.onPrimary, 100, false},
        {"light primaryContainer", light.primaryContainer, 90, true},
        {"light surface", light.surface, 98, false},
        {"light outline", light.outline, 50, false},
        {"light error", light.error, 40, false},
        {"dark primary", dark.primary, 80, true},
        {"dark onPrimary", dark.onPrimary, 20, true},
        {"dark surface", dark.surface, 6, false},
        {"dark surfaceContainerHigh", dark.surfaceContainerHigh, 17, false},
    };
    for (const Role& role : roles) {
        const Hct hct = Hct::fromColor(role.color);
        // The tone is computed back from a colour already rounded to 8 bits, so it can miss its
        // target slightly; 1.0 still keeps neighbouring roles such as 98 and 100 apart.
        EXPECT_NEAR(hct.tone, role.tone, 1.0) << role.name;
        if (role.seedHue) {
            EXPECT_LT(hueDistance(hct.hue, seedHue), 5.0) << role.name;
        }
    }
    // The seed is a dark brown: its primary is a clearly coloured brown, not a grey.
    EXPECT_GT(Hct::fromColor(light.primary).chroma, 25.0);
    EXPECT_GT(light.primary.red(), light.primary.blue());
}

TEST(ThemeMode, AppliesTheForcedModeAndSwitchesLiveWhenTheSystemSettingChanges) {
    // Set before the object is built: the checks that follow run without any event in between, so
    // the constructor itself has to read the variable and apply the palette.
    qputenv("TESSARO_THEME", "dark");
    tessaro::ThemeMode mode;
    EXPECT_TRUE(mode.isDark());
    EXPECT_EQ(QApplication::palette().color(QPalette::Window), tessaro::AppTheme::darkTheme().scheme.surface);

    // Attached after the first palette is applied, so the spy holds only the later change.
    QSignalSpy spy(&mode, &tessaro::ThemeMode::changed);
    QWidget window;
    // Showing the widget creates its native window. Before that windowHandle() is null and the
    // event below would have no receiver.
    window.show();
    // Changing the variable raises no event by itself, so the theme change that the platform would
    // announce is sent to the window by hand.
    qputenv("TESSARO_THEME", "light");
    QEvent themeChange(QEvent::ThemeChange);
    QCoreApplication::sendEvent(window.windowHandle(), &themeChange);
    // wait counts only signals that arrive while it runs. The change must therefore come from the
    // event loop afterwards; one emitted inside sendEvent would make this time out.
    ASSERT_TRUE(spy.wait(2000));
    // The signal's argument is the new dark flag, so false means the light theme.
    EXPECT_FALSE(spy.takeFirst().at(0).toBool());
    EXPECT_EQ(QApplication::palette().color(QPalette::Window),
              tessaro::AppTheme::lightTheme().scheme.surface);
    EXPECT_TRUE(qApp->styleSheet().contains(QStringLiteral("#F5F5F5"))); // the light theme's table headings
    // The variable belongs to the process: left set, it would force the light theme on every
    // ThemeMode built later.
    qunsetenv("TESSARO_THEME");
}

} // namespace

namespace {

// WCAG 2.1 relative luminance and contrast ratio.
double luminance(const QColor& c) {
    // Undoes the sRGB curve, since luminance adds up only in linear light. Very dark values use
    // the straight part; 0.5 takes the power branch and becomes about 0.214.
    const auto channel = [](double v) {
        return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    // The weights add up to 1, so white has luminance 1 and black 0.
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}
double contrast(const QColor& a, const QColor& b) {
    // The lighter colour goes on top whichever argument it is, so the order does not matter. White
    // and black give 1.05 / 0.05 = 21, and two equal colours give 1.
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// A threshold chip's background: its colour at 15 % over the card.
QColor chip(const QColor& colour, const QColor& card) {
    // 38 is 15 % as an 8-bit alpha, about 0.149. The blend is worked out here because the contrast
    // formula knows only opaque colours: a black channel over a white card becomes about 0.851.
    const double a = 38 / 255.0;
    return QColor::fromRgbF(float(colour.redF() * a + card.redF() * (1 - a)),
                            float(colour.greenF() * a + card.greenF() * (1 - a)),
                            float(colour.blueF() * a + card.blueF() * (1 - a)));
}

// Every text the themes colour stands out from the surfaces it is drawn on (4.5:1 for body
// text), and a control's edge (a check box, a field) from its surroundings (3:1), in both themes.
TEST(ThemeContrast, TextsAndControlEdgesMeetWcagInBothThemes) {
    for (const bool dark : {false, true}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        const auto& theme = dark ? tessaro::AppTheme::darkTheme() : tessaro::AppTheme::lightTheme();
        const auto& s = theme.scheme;
        const QPalette& p = theme.palette;
        // Each row holds its own minimum. A chip is stricter than the bare card for the same text
        // colour, because its background is shifted towards that colour and so loses contrast. The
        // check mark needs only 3:1, as a part of a control and not text.
        const struct {
            const char* what;
            QColor fore, back;
            double least;
        } pairs[] = {
            {"text on the window", p.color(QPalette::WindowText), p.color(QPalette::Window), 4.5},
            {"text on a card", s.onSurface, s.surfaceContainerLow, 4.5},
            {"text in a field", p.color(QPalette::Text), p.color(QPalette::Base), 4.5},
            {"grey text on the window", p.color(QPalette::PlaceholderText), p.color(QPalette::Window), 4.5},
            {"grey text on a card", p.color(QPalette::PlaceholderText), s.surfaceContainerLow, 4.5},
            {"category header", s.onPrimaryContainer, s.primaryContainer, 4.5},
            {"count badge", s.onPrimary, s.primary, 4.5},
            {"error card", s.onErrorContainer, s.errorContainer, 4.5},
            {"button text", s.primary, s.surfaceContainerLow, 4.5},
            {"chosen cell", s.primary, s.surfaceContainerLow, 4.5},
            {"check box edge on the window", p.color(QPalette::Dark), p.color(QPalette::Window), 3.0},
            {"check box edge on its fill", p.color(QPalette::Dark), p.color(QPalette::Base), 3.0},
            {"field edge on a card", s.outline, s.surfaceContainerLow, 3.0},
            {"check mark", p.color(QPalette::HighlightedText), p.color(QPalette::Highlight), 3.0},
            {"critical figure on a card", tessaro::criticalTextColour(dark), s.surfaceContainerLow, 4.5},
            {"elevated figure on a card", tessaro::elevatedTextColour(dark), s.surfaceContainerLow, 4.5},
            {"critical threshold on its chip", tessaro::criticalTextColour(dark),
             chip(tessaro::criticalTextColour(dark), s.surfaceContainerLow), 4.5},
            {"elevated threshold on its chip", tessaro::elevatedTextColour(dark),
             chip(tessaro::elevatedTextColour(dark), s.surfaceContainerLow), 4.5},
        };
        // Failures are not fatal, so a single run lists every pair that falls short, with both
        // colours.
        for (const auto& pair : pairs)
            EXPECT_GE(contrast(pair.fore, pair.back), pair.least)
                << pair.what << ": " << pair.fore.name().toStdString() << " on "
                << pair.back.name().toStdString();
    }
}

// A scroll bar is drawn once for each look and copied after: the copy is what Fusion draws, and a
// bar that moves or changes colour is drawn anew, not copied from its old look.
TEST(AppStyle, AScrollBarLooksAsFusionDrawsItWhereverItStandsAndInEveryColour) {
    // setStyle does not take ownership. Both styles are declared before the bars, so they are
    // destroyed after them and no bar is left pointing to a deleted style.
    tessaro::AppStyle ours;
    std::unique_ptr<QStyle> fusion(QStyleFactory::create(QStringLiteral("Fusion")));
    QScrollBar bar(Qt::Vertical), reference(Qt::Vertical);
    bar.setStyle(&ours);
    reference.setStyle(fusion.get());
    // Range, page step and size decide the slider's length and place. With these equal in both
    // bars, a differing pixel can only come from the style.
    for (QScrollBar* b : {&bar, &reference}) {
        b->setRange(0, 100);
        b->setPageStep(20);
        b->resize(16, 300);
    }
    const auto show = [&](int value, const QColor& button) {
        for (QScrollBar* b : {&bar, &reference}) {
            b->setValue(value);
            // The palette is set only when the colour differs. The step from 0 to 60 is then a
            // pure move, and only the position can tell the style that its kept picture no longer
            // fits.
            if (b->palette().color(QPalette::Button) != button) {
                QPalette palette = b->palette();
                palette.setColor(QPalette::Button, button);
                b->setPalette(palette);
            }
        }
    };
    // The pixmap cache is shared by the process. Clearing it makes the first grab a real drawing
    // and not a copy left by earlier code.
    QPixmapCache::clear();
    show(0, QColor(0xe0e0e0));
    const QImage first = bar.grab().toImage();
    struct Look {
        int value;
        QColor button;
    };
    // One property changes at a time: the position, then the colour, then the position again. The
    // last look returns to 0 in the dark colour, so a copy recognised by position alone would
    // bring back the light bar drawn first.
    for (const Look& look : {Look{0, QColor(0xe0e0e0)}, Look{60, QColor(0xe0e0e0)},
                             Look{60, QColor(0x303030)}, Look{0, QColor(0x303030)}}) {
        SCOPED_TRACE(look.value);
        show(look.value, look.button);
        // Twice: the second comes from the copy kept.
        EXPECT_EQ(bar.grab().toImage(), reference.grab().toImage());
        EXPECT_EQ(bar.grab().toImage(), reference.grab().toImage());
    }
    // A control for the loop above: if grabs did not reflect the position, all the comparisons
    // there could agree and prove nothing. The same colour as in the first picture leaves the move
    // as the only difference.
    show(60, QColor(0xe0e0e0));
    EXPECT_NE(bar.grab().toImage(), first);
}

} // namespace
