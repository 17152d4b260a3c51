/*
 * Checks how a list of preferred locales is reduced to a supported language, first through the
 * plain function resolveLanguage and then through the shared LanguageSelection object, which also
 * signals changes.
 */
#include "platform/core/language.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

struct LanguageCase {
    QStringList preferred;
    const char* chosen;
};

void PrintTo(const LanguageCase& c, std::ostream* os) {
    *os << "[" << c.preferred.join(QLatin1Char(',')).toStdString() << "]";
}

class LanguageChoice : public ::testing::TestWithParam<LanguageCase> {};

TEST_P(LanguageChoice, FirstSupportedPreferenceWinsElseEnglish) {
    // English must win on its own merit or as the fallback, so the expected value is en for both
    // en-GB and de.
    const QStringList supported{QStringLiteral("en"), QStringLiteral("fr")};
    EXPECT_EQ(platform::resolveLanguage(GetParam().preferred, supported),
              QString::fromUtf8(GetParam().chosen))
        << GetParam().preferred.join(QLatin1Char(',')).toStdString();
}

// Order of preference decides: de-DE, fr, en gives fr, as de is unsupported and fr comes before
// en. Region, encoding and modifier are ignored, and so is case, but the language must match
// whole: french is not fr.
INSTANTIATE_TEST_SUITE_P(
    Preferences, LanguageChoice,
    ::testing::Values(
        LanguageCase{{QStringLiteral("fr-FR")}, "fr"}, LanguageCase{{QStringLiteral("fr-CA")}, "fr"},
        LanguageCase{{QStringLiteral("fr_CH")}, "fr"}, LanguageCase{{QStringLiteral("de")}, "en"},
        LanguageCase{{QStringLiteral("de-DE"), QStringLiteral("fr"), QStringLiteral("en")}, "fr"},
        LanguageCase{{QStringLiteral("en-GB"), QStringLiteral("fr-FR")}, "en"},
        LanguageCase{{QStringLiteral("C")}, "en"}, LanguageCase{{}, "en"},
        LanguageCase{{QStringLiteral("fr_FR.UTF-8")}, "fr"}, LanguageCase{{QStringLiteral("FR@euro")}, "fr"},
        LanguageCase{{QStringLiteral("french")}, "en"}));

TEST(LanguageSelection, TellsOnlyWhenTheChoiceChanges) {
    auto& selection = platform::LanguageSelection::instance();
    // The object is shared by the whole program, so it is brought to English before counting
    // starts.
    selection.update({QStringLiteral("en-US")});
    int changes = 0;
    const auto connection =
        QObject::connect(&selection, &platform::LanguageSelection::changed, [&changes] { ++changes; });
    selection.update({QStringLiteral("fr-BE")});
    EXPECT_EQ(selection.current(), QStringLiteral("fr"));
    // Another region but the same language, so no signal. The two counted changes are en to fr
    // above and fr to en below.
    selection.update({QStringLiteral("fr-FR")});
    selection.update({QStringLiteral("it"), QStringLiteral("de")});
    EXPECT_EQ(selection.current(), QStringLiteral("en"));
    EXPECT_EQ(changes, 2);
    // The handler refers to the local counter, which the shared object outlives.
    QObject::disconnect(connection);
}

} // namespace
