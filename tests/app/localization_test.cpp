/*
 * Checks the app's and the shared library's texts in English and French: which locale tags find a
 * language, how a date is worded, what an unsupported tag reports, and how an open screen follows
 * a change. The first three tests call the lookups directly with a tag, while the last goes
 * through the process-wide LanguageSelection and has to put it back.
 */
#include "app/domain/services/api_service.h"
#include "app/interface/splash_screen.h"
#include "app/presentation/l10n/app_localizations.h"
#include "morvel_shared/src/l10n/app_shared_localizations.h"
#include "platform/core/language.h"
#include "tests/support/app_services.h"

#include <QLabel>

#include <gtest/gtest.h>

namespace {

TEST(Localization, LookupGoesByLanguageCodeOnly) {
    EXPECT_EQ(tessaro::lookupAppLocalizations(QStringLiteral("en")).appSubtitle(),
              QStringLiteral("Refill Accounting"));
    EXPECT_EQ(tessaro::lookupAppLocalizations(QStringLiteral("en-AU")).appSubtitle(),
              QStringLiteral("Refill Accounting"));
    EXPECT_EQ(tessaro::lookupAppLocalizations(QStringLiteral("fr-CA")).appSubtitle(),
              QStringLiteral("Comptabilité des rechargements"));
    EXPECT_EQ(morvel::lookupAppSharedLocalizations(QStringLiteral("fr")).retry(),
              QStringLiteral("Réessayer"));
    EXPECT_EQ(morvel::lookupAppSharedLocalizations(QStringLiteral("en")).showMenu(),
              QStringLiteral("Show menu"));
    // The underscore form is accepted as well as the hyphenated one.
    EXPECT_TRUE(tessaro::AppLocalizationsDelegate::isSupported(QStringLiteral("fr_CH")));
    EXPECT_FALSE(morvel::AppSharedLocalizationsDelegate::isSupported(QStringLiteral("de")));
}

// The offline banner names the loading time in each language's own words, whatever the system's
// locale.
TEST(Localization, TheOfflineBannerSaysWhenTheFiguresWereLoaded) {
    // Day 6 and month 12 would read as 12 June if swapped, and 9:05 shows that the hour is padded
    // to two digits while the day is not.
    const QDateTime loaded(QDate(2026, 12, 6), QTime(9, 5));
    EXPECT_EQ(tessaro::lookupAppLocalizations(QStringLiteral("en")).offlineFiguresFrom(loaded),
              QStringLiteral("Offline: figures from 6 December 2026, 09:05"));
    EXPECT_EQ(tessaro::lookupAppLocalizations(QStringLiteral("fr")).offlineFiguresFrom(loaded),
              QStringLiteral("Hors ligne : chiffres du 6 décembre 2026 à 09:05"));
}

TEST(Localization, AnUnsupportedLocaleIsAnErrorNamingIt) {
    // Returns an empty text when the lookup succeeds, so the comparisons below fail instead of the
    // test ending early. Another exception type passes through and fails the test.
    const auto message = [](auto lookup) {
        try {
            lookup();
        } catch (const platform::Error& error) {
            return error.toString();
        }
        return QString();
    };
    const QString app = message([] { tessaro::lookupAppLocalizations(QStringLiteral("de")); });
    const QString shared = message([] { morvel::lookupAppSharedLocalizations(QStringLiteral("de-AT")); });
    // Only the first sentence is compared, as more text follows it. The tag is quoted as it was
    // given: "de-AT" is not cut to "de".
    EXPECT_TRUE(app.startsWith(
        QStringLiteral("AppLocalizations.delegate failed to load unsupported locale \"de\". ")))
        << app.toStdString();
    EXPECT_TRUE(shared.startsWith(
        QStringLiteral("AppSharedLocalizations.delegate failed to load unsupported locale \"de-AT\". ")))
        << shared.toStdString();
}

TEST(Localization, AScreenRebuildsItsTextsWhenTheSystemLanguageChanges) {
    AppServices services;
    platform::HttpClient http;
    auto api = std::make_shared<tessaro::ApiService>(*services.credentials, *services.settings, http);
    platform::ServiceRegistry::instance().registerInstance<tessaro::ApiService>(api);
    auto& language = platform::LanguageSelection::instance();
    // German has no texts, so the second preference, English, must be taken.
    language.update({QStringLiteral("de-DE"), QStringLiteral("en")});

    // A long delay: the splash must stay while its texts are looked at.
    tessaro::SplashScreen splash(std::chrono::hours(1));
    auto* subtitle = splash.findChild<QLabel*>(QStringLiteral("subtitle"));
    ASSERT_NE(subtitle, nullptr);
    EXPECT_EQ(subtitle->text(), QStringLiteral("Refill Accounting"));

    language.update({QStringLiteral("fr-CH")});
    // The same QLabel is read again with no event loop in between: the update must change the
    // existing label before it returns.
    EXPECT_EQ(subtitle->text(), QStringLiteral("Comptabilité des rechargements"));
    // The selection is shared by the whole process, so later tests would otherwise start in
    // French.
    language.update({QStringLiteral("en")});
}

} // namespace
