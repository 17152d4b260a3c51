/*
 * Pins how quantities turn into text, mostly through tables of input and expected result. A value
 * and its unit are produced together, because grams become kilograms from 1000 upwards and the
 * number changes with the unit. The average is taken from the total as displayed, after conversion
 * and rounding, so the two figures agree on screen. The last two cases switch the process-wide Qt
 * and C library locales and repeat some figures to show that neither affects the text.
 */
#include "app/domain/utils/quantity_formatter.h"
#include "tests/support/c_locale.h"

#include <QLocale>

#include <gtest/gtest.h>

#include <cstdio>

namespace {

using tessaro::formatAvgPerVisit;
using tessaro::formatQuantityString;
using tessaro::formatQuantityWithUnit;

// A missing unit, which the formatter shows as "-".
const std::optional<QString> none;
std::optional<QString> unit(const char* text) {
    return QString::fromUtf8(text);
}

TEST(QuantityFormatting, QuantitiesWithTheirUnits) {
    // Whole numbers get no decimals, others exactly one, so 0.04 gives "0.0" but negative zero
    // gives "0". The conversion is decided on the signed quantity before rounding: 999.96 and
    // -1500 stay in grams. The unit is matched in either case: "G" is kept as written below 1000
    // and becomes "kg" from there on.
    const struct {
        std::optional<QString> unit;
        double quantity;
        const char* value;
        const char* unitText;
    } cases[] = {
        {unit("g"), 999, "999", "g"},
        {unit("g"), 999.96, "1000.0", "g"}, // below 1000: no conversion, yet the text reaches 1000
        {unit("g"), 1000, "1", "kg"},
        {unit("G"), 1500, "1.5", "kg"},
        {unit("g"), 1250, "1.3", "kg"}, // an exact half goes away from zero
        {unit("G"), 500, "500", "G"},
        {unit("kg"), 1500, "1500", "kg"},
        {unit("g"), 1234567, "1234.6", "kg"}, // no grouping
        {unit("g"), 0.04, "0.0", "g"},
        {unit("g"), -1500, "-1500", "g"},
        {none, 12, "12", "-"},
        {unit("ml"), 2500, "2500", "ml"},
        {unit("g"), -1.25, "-1.3", "g"},
        {unit("g"), 0.15, "0.1", "g"}, // stored just below 0.15: the nearest is 0.1
        {unit("g"), -0.0, "0", "g"},
    };
    for (const auto& c : cases) {
        const auto [value, unitText] = formatQuantityWithUnit(c.unit, c.quantity);
        EXPECT_EQ(value, QString::fromUtf8(c.value)) << c.quantity;
        EXPECT_EQ(unitText, QString::fromUtf8(c.unitText)) << c.quantity;
    }
    EXPECT_EQ(formatQuantityString(unit("g"), 1500), QStringLiteral("1.5 kg"));
    EXPECT_EQ(formatQuantityString(none, 12), QStringLiteral("12 -"));
}

TEST(QuantityFormatting, AveragePerVisitFromTheShownTotal) {
    // With zero or negative visits nothing is divided: the value is "0" and the unit stays as
    // given, so 1500 g does not become kg. Otherwise the total is converted first: 1500 g is 1.5
    // kg, and over 3 visits 0.5 kg. 900 g stays in grams and gives 225 over 4.
    const struct {
        qint64 visits;
        std::optional<QString> unit;
        double total;
        const char* value;
        const char* unitText;
    } cases[] = {
        {0, unit("g"), 1500, "0", "g"},
        {-2, unit("G"), 1500, "0", "G"},
        {0, none, 2500, "0", "-"},
        {3, unit("g"), 1500, "0.5", "kg"},
        {4, unit("g"), 900, "225", "g"},
        {2, unit("g"), 999, "499.5", "g"},
        {4, none, 10, "2.5", "-"},
        {3, unit("g"), 1234, "0.4", "kg"}, // 1.2 kg shown, so 0.4 kg and not 411.3 g
        {3, unit("g"), 1000, "0.3", "kg"},
    };
    for (const auto& c : cases) {
        const auto [value, unitText] = formatAvgPerVisit(c.visits, c.unit, c.total);
        EXPECT_EQ(value, QString::fromUtf8(c.value)) << c.visits << " " << c.total;
        EXPECT_EQ(unitText, QString::fromUtf8(c.unitText)) << c.visits << " " << c.total;
    }
}

TEST(QuantityFormatting, GramsAndKilogramsConvertOtherUnitsStay) {
    // Only grams and kilograms convert into each other, whatever their letter case. With another
    // unit or none on either side the number comes back unchanged, as 40 ml asked for in kg gives
    // 40, and nothing in the result tells the caller that no conversion took place.
    const struct {
        double quantity;
        std::optional<QString> from, to;
        double expected;
    } cases[] = {
        {500, unit("g"), unit("kg"), 0.5},
        {1.5, unit("kg"), unit("g"), 1500},
        {250, unit("G"), unit("KG"), 0.25},
        {3, unit("kg"), unit("kg"), 3},
        {40, unit("ml"), unit("kg"), 40},
        {7, none, unit("g"), 7},
        {7, unit("g"), none, 7},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(tessaro::quantityInUnit(c.quantity, c.from, c.to), c.expected) << c.quantity;
}

TEST(QuantityFormatting, NumbersIgnoreTheDisplayLanguage) {
    // A default-constructed QLocale takes the current default, so it must be made before
    // setDefault to have something to restore.
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
    EXPECT_EQ(formatQuantityString(unit("g"), 1234567.0), QStringLiteral("1234.6 kg"));
    EXPECT_EQ(formatAvgPerVisit(2, unit("g"), 999).first, QStringLiteral("499.5"));
    // The checks above are not fatal, so this line is reached even when they fail and later tests
    // do not inherit French.
    QLocale::setDefault(before);
}

// A French or German desktop sets the C library's locale to a decimal comma: the figures keep
// their point and the average still reads the shown total back.
TEST(QuantityFormatting, NumbersIgnoreTheSystemLocale) {
    for (const char* name : kCommaLocales) {
        SCOPED_TRACE(name);
        ScopedCLocale locale(name);
        // Without the locale the C library would keep its decimal point, and the checks below
        // would pass without testing anything.
        ASSERT_TRUE(locale.isSet()) << name << " is not generated here: run scripts/setup";
        char probe[16];
        std::snprintf(probe, sizeof probe, "%.1f", 1.5);
        ASSERT_STREQ(probe, "1,5"); // the locale really is a comma one
        EXPECT_EQ(formatQuantityString(unit("g"), 64900), QStringLiteral("64.9 kg"));
        EXPECT_EQ(formatQuantityString(unit("g"), 1250), QStringLiteral("1.3 kg"));
        EXPECT_EQ(formatQuantityString(unit("ml"), 17207.94), QStringLiteral("17207.9 ml"));
        EXPECT_EQ(tessaro::quantityValueText(-1.25), QStringLiteral("-1.3"));
        // 77251.2 g is shown as 77.3 kg, and 77.3 / 104 is about 0.743.
        EXPECT_EQ(formatAvgPerVisit(104, unit("g"), 77251.2).first, QStringLiteral("0.7"));
        // This one exposes a wrong reading of the shown total: if "1.2" were parsed only up to the
        // point, 1 / 3 would show 0.3 and not 0.4.
        EXPECT_EQ(formatAvgPerVisit(3, unit("g"), 1234).first, QStringLiteral("0.4"));
        EXPECT_EQ(formatAvgPerVisit(2, unit("g"), 999).first, QStringLiteral("499.5"));
    }
}

} // namespace
