/*
 * Converts colours between sRGB and HCT and builds a whole light or dark scheme from the hue of
 * one seed. A seed goes through linear light and XYZ into CAM16, which yields its hue; each role
 * then asks a palette of fixed chroma for a tone. Going back has no closed formula, so
 * Hct::toColor bisects on chroma and, for each chroma tried, findByJ bisects on lightness until
 * the tone fits. All CAM16 steps share one set of viewing conditions, computed at first use, and
 * both directions must use the same set to undo each other.
 */
#include "color_scheme.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <optional>

namespace platform {
namespace {

using Vec3 = std::array<double, 3>;

// Where the cube root and the straight line of L* meet: 216/24389 is about 0.00886, and kKappa
// times it is exactly 8, so the linear part covers L* from 0 to 8.
constexpr double kEpsilon = 216.0 / 24389.0;
constexpr double kKappa = 24389.0 / 27.0;
constexpr Vec3 kWhitePointD65{95.047, 100.0, 108.883};

double degrees(double radians) {
    return radians * 180.0 / std::numbers::pi;
}
double radians(double degrees) {
    return degrees * std::numbers::pi / 180.0;
}
// std::fmod keeps the sign of its input, so negative angles are lifted by a full turn: -30 becomes
// 330, and 370 becomes 10.
double sanitizeDegrees(double d) {
    d = std::fmod(d, 360.0);
    return d < 0 ? d + 360.0 : d;
}
double signum(double v) {
    return v < 0 ? -1.0 : (v > 0 ? 1.0 : 0.0);
}

// Undoes the sRGB transfer curve: a channel of 0 to 255 becomes linear light of 0 to 100, the
// scale the XYZ values use too.
double linearized(int component) {
    const double c = component / 255.0;
    return (c <= 0.040449936 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4)) * 100.0;
}

// The inverse of linearized(). Colours outside sRGB arrive below 0 or above 100 and are clamped to
// the nearest end; negative values take the linear branch, so std::pow is not given a negative
// base.
int delinearized(double component) {
    const double c = component / 100.0;
    const double v = c <= 0.0031308 ? c * 12.92 : 1.055 * std::pow(c, 1.0 / 2.4) - 0.055;
    return std::clamp(int(std::lround(v * 255.0)), 0, 255);
}

Vec3 xyzFromColor(const QColor& color) {
    const double r = linearized(color.red()), g = linearized(color.green()), b = linearized(color.blue());
    return {0.41233895 * r + 0.35762064 * g + 0.18051042 * b, 0.2126 * r + 0.7152 * g + 0.0722 * b,
            0.01932141 * r + 0.11916382 * g + 0.95034478 * b};
}

// Each channel is clamped on its own, so a colour outside the gamut comes back with its hue or
// tone shifted. findByJ measures that shift to reject such results.
QColor colorFromXyz(const Vec3& xyz) {
    const auto [x, y, z] = xyz;
    return QColor(delinearized(3.2413774792388685 * x - 1.5376652402851851 * y - 0.49885366846268053 * z),
                  delinearized(-0.9691452513005321 * x + 1.8758853451067872 * y + 0.04156585616912061 * z),
                  delinearized(0.05562093689691305 * x - 0.20395524564742123 * y + 1.0571799111220335 * z));
}

double labF(double t) {
    return t > kEpsilon ? std::cbrt(t) : (kKappa * t + 16.0) / 116.0;
}
// Tests the cube, not the input, against kEpsilon, so it switches branch at the same point as
// labF.
double labInvF(double ft) {
    const double ft3 = ft * ft * ft;
    return ft3 > kEpsilon ? ft3 : (116.0 * ft - 16.0) / kKappa;
}
double lstarFromY(double y) {
    return 116.0 * labF(y / 100.0) - 16.0;
}
// Y runs from 0 to 100 like L*, but not evenly: L* 50 gives (66/116)^3 * 100, about 18.4.
double yFromLstar(double lstar) {
    return 100.0 * labInvF((lstar + 16.0) / 116.0);
}
double lstarFromColor(const QColor& color) {
    return lstarFromY(xyzFromColor(color)[1]);
}
// Equal channels have no chroma, so the tone alone decides this grey. It is also the fallback
// where no chromatic answer exists.
QColor colorFromLstar(double lstar) {
    const int v = delinearized(yFromLstar(lstar));
    return QColor(v, v, v);
}

// CAM16 under the default viewing conditions (sRGB, average surround, background L* 50).
struct ViewingConditions {
    double n, aw, nbb, ncb, c, nc, fl, fLRoot, z;
    Vec3 rgbD;

    static const ViewingConditions& standard() {
        // Built at the first call and constant afterwards; C++ makes the initialisation of a local
        // static safe across threads.
        static const ViewingConditions vc = make();
        return vc;
    }

private:
    static ViewingConditions make() {
        ViewingConditions v{};
        // With Y about 18.4 at L* 50, this comes to about 11.7.
        const double adaptingLuminance = 200.0 / std::numbers::pi * yFromLstar(50.0) / 100.0;
        const auto [xw, yw, zw] = kWhitePointD65;
        const Vec3 rgbW{0.401288 * xw + 0.650173 * yw - 0.051461 * zw,
                        -0.250268 * xw + 1.204414 * yw + 0.045854 * zw,
                        -0.002079 * xw + 0.048952 * yw + 0.953127 * zw};
        // Works out to 1.0, which in turn makes c below 0.69.
        const double f = 0.8 + 2.0 / 10.0;
        v.c = 0.59 + (0.69 - 0.59) * ((f - 0.9) * 10.0);
        // The degree of adaptation to the white point, here about 0.85. At 1 the loop below would
        // scale each white component to exactly 100; at 0 it would leave them unscaled.
        double d = f * (1.0 - (1.0 / 3.6) * std::exp((-adaptingLuminance - 42.0) / 92.0));
        d = std::clamp(d, 0.0, 1.0);
        v.nc = f;
        for (int i = 0; i < 3; ++i)
            v.rgbD[i] = d * (100.0 / rgbW[i]) + 1.0 - d;
        const double k = 1.0 / (5.0 * adaptingLuminance + 1.0);
        const double k4 = k * k * k * k;
        const double k4F = 1.0 - k4;
        v.fl = k4 * adaptingLuminance + 0.1 * k4F * k4F * std::cbrt(5.0 * adaptingLuminance);
        v.n = yFromLstar(50.0) / yw;
        v.z = 1.48 + std::sqrt(v.n);
        v.nbb = 0.725 / std::pow(v.n, 0.2);
        v.ncb = v.nbb;
        Vec3 rgbA;
        for (int i = 0; i < 3; ++i) {
            const double factor = std::pow(v.fl * v.rgbD[i] * rgbW[i] / 100.0, 0.42);
            rgbA[i] = 400.0 * factor / (factor + 27.13);
        }
        // The response of white itself. fromColor divides by it, so white gets a lightness of 100.
        v.aw = (2.0 * rgbA[0] + rgbA[1] + 0.05 * rgbA[2]) * v.nbb;
        v.fLRoot = std::pow(v.fl, 0.25);
        return v;
    }
};

// One colour in CAM16, with two sets of coordinates: hue, chroma and j describe it and lead back
// to a QColor, while jstar, astar and bstar serve distance(). Build it through the factories,
// which keep both sets in step.
struct Cam16 {
    double hue, chroma, j, m, jstar, astar, bstar;

    static Cam16 fromJch(double j, double c, double h) {
        const auto& vc = ViewingConditions::standard();
        Cam16 cam{};
        cam.hue = h;
        cam.chroma = c;
        cam.j = j;
        cam.m = c * vc.fLRoot;
        // Bends lightness so that equal steps look more equal, keeping both ends: 0 stays 0, 50
        // becomes about 63, and 100 stays 100.
        cam.jstar = (1.0 + 100.0 * 0.007) * j / (1.0 + 0.007 * j);
        const double mstar = 1.0 / 0.0228 * std::log1p(0.0228 * cam.m);
        cam.astar = mstar * std::cos(radians(h));
        cam.bstar = mstar * std::sin(radians(h));
        return cam;
    }

    static Cam16 fromColor(const QColor& color) {
        const auto& vc = ViewingConditions::standard();
        const auto [x, y, z] = xyzFromColor(color);
        const Vec3 rgbC{0.401288 * x + 0.650173 * y - 0.051461 * z,
                        -0.250268 * x + 1.204414 * y + 0.045854 * z,
                        -0.002079 * x + 0.048952 * y + 0.953127 * z};
        Vec3 rgbA;
        for (int i = 0; i < 3; ++i) {
            const double rd = vc.rgbD[i] * rgbC[i];
            // A negative base with a fractional exponent would give NaN, so the power takes the
            // magnitude and the next line puts the sign back.
            const double af = std::pow(vc.fl * std::abs(rd) / 100.0, 0.42);
            rgbA[i] = signum(rd) * 400.0 * af / (af + 27.13);
        }
        const double a = (11.0 * rgbA[0] - 12.0 * rgbA[1] + rgbA[2]) / 11.0;
        const double b = (rgbA[0] + rgbA[1] - 2.0 * rgbA[2]) / 9.0;
        const double u = (20.0 * rgbA[0] + 20.0 * rgbA[1] + 21.0 * rgbA[2]) / 20.0;
        const double p2 = (40.0 * rgbA[0] + 20.0 * rgbA[1] + rgbA[2]) / 20.0;
        const double hue = sanitizeDegrees(degrees(std::atan2(b, a)));
        const double ac = p2 * vc.nbb;
        const double j = 100.0 * std::pow(ac / vc.aw, vc.c * vc.z);
        // The shift by 360 leaves the cosine below unchanged, which is why toColor can use the
        // plain hue.
        const double huePrime = hue < 20.14 ? hue + 360.0 : hue;
        const double eHue = 0.25 * (std::cos(radians(huePrime) + 2.0) + 3.8);
        const double p1 = 50000.0 / 13.0 * eHue * vc.nc * vc.ncb;
        const double t = p1 * std::hypot(a, b) / (u + 0.305);
        // Chroma before it is scaled by lightness; toColor divides by the same square root to
        // recover it.
        const double alpha = std::pow(t, 0.9) * std::pow(1.64 - std::pow(0.29, vc.n), 0.73);
        return fromJch(j, alpha * std::sqrt(j / 100.0), hue);
    }

    QColor toColor() const {
        const auto& vc = ViewingConditions::standard();
        // Black has j of 0 and would divide by zero. With alpha at 0, t, gamma, a and b all become
        // 0, and the result is neutral.
        const double alpha = (chroma == 0.0 || j == 0.0) ? 0.0 : chroma / std::sqrt(j / 100.0);
        const double t = std::pow(alpha / std::pow(1.64 - std::pow(0.29, vc.n), 0.73), 1.0 / 0.9);
        const double hRad = radians(hue);
        const double eHue = 0.25 * (std::cos(hRad + 2.0) + 3.8);
        const double ac = vc.aw * std::pow(j / 100.0, 1.0 / vc.c / vc.z);
        const double p1 = eHue * (50000.0 / 13.0) * vc.nc * vc.ncb;
        const double p2 = ac / vc.nbb;
        const double hSin = std::sin(hRad), hCos = std::cos(hRad);
        const double gamma = 23.0 * (p2 + 0.305) * t / (23.0 * p1 + 11.0 * t * hCos + 108.0 * t * hSin);
        const double a = gamma * hCos, b = gamma * hSin;
        const Vec3 rgbA{(460.0 * p2 + 451.0 * a + 288.0 * b) / 1403.0,
                        (460.0 * p2 - 891.0 * a - 261.0 * b) / 1403.0,
                        (460.0 * p2 - 220.0 * a - 6300.0 * b) / 1403.0};
        Vec3 rgbF;
        for (int i = 0; i < 3; ++i) {
            // Solves x = 400f / (f + 27.13) for f, undoing the compression in fromColor.
            const double base = std::max(0.0, 27.13 * std::abs(rgbA[i]) / (400.0 - std::abs(rgbA[i])));
            rgbF[i] = signum(rgbA[i]) * (100.0 / vc.fl) * std::pow(base, 1.0 / 0.42) / vc.rgbD[i];
        }
        const auto [r, g, bl] = rgbF;
        return colorFromXyz({1.86206786 * r - 1.01125463 * g + 0.14918677 * bl,
                             0.38752654 * r + 0.62144744 * g - 0.00897398 * bl,
                             -0.01584150 * r - 0.03412294 * g + 1.04996444 * bl});
    }

    double distance(const Cam16& other) const {
        const double dE = std::sqrt(std::pow(jstar - other.jstar, 2) + std::pow(astar - other.astar, 2) +
                                    std::pow(bstar - other.bstar, 2));
        // Compresses the plain distance: findByJ's limit of 1.0 corresponds to about 0.58 before
        // this step.
        return 1.41 * std::pow(dE, 0.63);
    }
};

// Searches lightness J for a colour of this hue and chroma whose tone is the one asked for and
// that stays in gamut.
std::optional<QColor> findByJ(double hue, double chroma, double tone) {
    // The best differences start far above the limits tested below, so the first acceptable
    // candidate is taken.
    double low = 0.0, high = 100.0, bestDl = 1000.0, bestDe = 1000.0;
    std::optional<QColor> best;
    // Each round halves the range, so 14 rounds at most bring 100 below 0.01.
    while (std::abs(low - high) > 0.01) {
        const double mid = low + (high - low) / 2.0;
        const QColor clipped = Cam16::fromJch(mid, chroma, hue).toColor();
        const double clippedLstar = lstarFromColor(clipped);
        const double dL = std::abs(tone - clippedLstar);
        if (dL < 0.2) {
            const Cam16 camClipped = Cam16::fromColor(clipped);
            // Compares the clipped colour with one of its own lightness and chroma at the hue
            // asked for, so only a turn of the hue counts. Clipping a colour far out of gamut
            // usually turns it.
            const double dE = camClipped.distance(Cam16::fromJch(camClipped.j, camClipped.chroma, hue));
            if (dE <= 1.0 && dL <= bestDl && dE <= bestDe) {
                bestDl = dL;
                bestDe = dE;
                best = clipped;
            }
        }
        if (bestDl == 0.0 && bestDe == 0.0)
            break;
        // Relies on tone rising with J: a result too dark moves the search up, any other moves it
        // down.
        if (clippedLstar < tone)
            low = mid;
        else
            high = mid;
    }
    return best;
}

// Holds hue and chroma still while the tone varies, so roles drawn from one palette look related.
struct TonalPalette {
    double hue, chroma;
    QColor tone(double t) const { return Hct{hue, chroma, t}.toColor(); }
};

} // namespace

// Tone comes from L* and not from CAM16's own lightness, which is why toColor has to search for a
// matching J.
Hct Hct::fromColor(const QColor& color) {
    const Cam16 cam = Cam16::fromColor(color);
    return {cam.hue, cam.chroma, lstarFromColor(color)};
}

QColor Hct::toColor() const {
    // Nearly grey colours, and tones that round to black or white, have no visible hue to search
    // for. The unrounded tone is still used, so 99.6 is drawn as 99.6.
    if (chroma < 1.0 || std::round(tone) <= 0.0 || std::round(tone) >= 100.0)
        return colorFromLstar(tone);
    const double h = sanitizeDegrees(hue);
    // Bisect on chroma for the most colourful in-gamut colour not above the one asked for.
    double low = 0.0, high = chroma, mid = chroma;
    // Keeps the last chroma that worked, since the search may end on one that did not.
    std::optional<QColor> answer;
    bool firstLoop = true;
    while (std::abs(low - high) >= 0.4) {
        const auto possible = findByJ(h, mid, tone);
        // The first round tries the full chroma and returns at once if it fits. Otherwise the
        // range is halved: from 36 the next try is 18, then 9 if that fails or 27 if it works,
        // until the range is under 0.4.
        if (firstLoop) {
            if (possible)
                return *possible;
            firstLoop = false;
        } else if (!possible) {
            high = mid;
        } else {
            answer = possible;
            low = mid;
        }
        mid = low + (high - low) / 2.0;
    }
    // If not even a small chroma worked, the tone is kept and the colour given up, so contrast
    // between roles holds.
    return answer ? *answer : colorFromLstar(tone);
}

ColorScheme ColorScheme::fromSeed(const QColor& seed, bool dark) {
    // Only the hue is taken from the seed. Its chroma and tone have no effect, so a pale and a
    // vivid seed of one hue give the same scheme.
    const Hct source = Hct::fromColor(seed);
    const TonalPalette primary{source.hue, 36.0};
    const TonalPalette secondary{source.hue, 16.0};
    // The turn by 60 degrees may pass 360 and is wrapped: a hue of 330 gives 30.
    const TonalPalette tertiary{sanitizeDegrees(source.hue + 60.0), 24.0};
    const TonalPalette neutral{source.hue, 6.0};
    const TonalPalette neutralVariant{source.hue, 8.0};
    // Fixed, so errors look the same whatever the seed.
    const TonalPalette error{25.0, 84.0};

    // Tones of each role: light first, dark second.
    const auto pick = [dark](const TonalPalette& palette, double light, double darkTone) {
        return palette.tone(dark ? darkTone : light);
    };
    ColorScheme s;
    s.dark = dark;
    // A role and its "on" partner sit far apart in tone to stay readable: 40 under 100 in light,
    // 80 under 20 in dark. Changing one tone means checking its partner.
    s.primary = pick(primary, 40, 80);
    s.onPrimary = pick(primary, 100, 20);
    s.primaryContainer = pick(primary, 90, 30);
    s.onPrimaryContainer = pick(primary, 10, 90);
    s.secondary = pick(secondary, 40, 80);
    s.onSecondary = pick(secondary, 100, 20);
    s.secondaryContainer = pick(secondary, 90, 30);
    s.onSecondaryContainer = pick(secondary, 10, 90);
    s.tertiary = pick(tertiary, 40, 80);
    s.onTertiary = pick(tertiary, 100, 20);
    s.tertiaryContainer = pick(tertiary, 90, 30);
    s.onTertiaryContainer = pick(tertiary, 10, 90);
    s.error = pick(error, 40, 80);
    s.onError = pick(error, 100, 20);
    s.errorContainer = pick(error, 90, 30);
    s.onErrorContainer = pick(error, 10, 90);
    s.surface = pick(neutral, 98, 6);
    s.onSurface = pick(neutral, 10, 90);
    s.surfaceVariant = pick(neutralVariant, 90, 30);
    s.onSurfaceVariant = pick(neutralVariant, 30, 80);
    s.surfaceDim = pick(neutral, 87, 6);
    s.surfaceBright = pick(neutral, 98, 24);
    s.surfaceContainerLowest = pick(neutral, 100, 4);
    s.surfaceContainerLow = pick(neutral, 96, 10);
    s.surfaceContainer = pick(neutral, 94, 12);
    s.surfaceContainerHigh = pick(neutral, 92, 17);
    s.surfaceContainerHighest = pick(neutral, 90, 22);
    s.inverseSurface = pick(neutral, 20, 90);
    s.onInverseSurface = pick(neutral, 95, 20);
    s.inversePrimary = pick(primary, 80, 40);
    s.outline = pick(neutralVariant, 50, 60);
    s.outlineVariant = pick(neutralVariant, 80, 30);
    // Tone 0 is black in both modes, so these two bypass pick.
    s.shadow = neutral.tone(0);
    s.scrim = neutral.tone(0);
    return s;
}

} // namespace platform
