/*
 * Chooses between the English and French catalogues of the shared texts. Both of() and the
 * delegate's load() go through the same lookup function; of() passes it the language currently
 * selected.
 */
#include "app_shared_localizations.h"

#include "platform/core/language.h"

namespace morvel {

const AppSharedLocalizations& AppSharedLocalizations::of() {
    return lookupAppSharedLocalizations(platform::LanguageSelection::instance().current());
}

const AppSharedLocalizations& lookupAppSharedLocalizations(const QString& localeName) {
    // Built on the first call and kept until the program exits, so references to them can be held.
    static const AppSharedLocalizationsEn en;
    static const AppSharedLocalizationsFr fr;
    return platform::catalogueFor<AppSharedLocalizations>(localeName,
                                                          QStringLiteral("AppSharedLocalizations"), en, fr);
}

bool AppSharedLocalizationsDelegate::isSupported(const QString& localeName) {
    return platform::isSupportedLanguage(localeName);
}

const AppSharedLocalizations& AppSharedLocalizationsDelegate::load(const QString& localeName) {
    return lookupAppSharedLocalizations(localeName);
}

} // namespace morvel
