/*
 * Picks the English or French catalogue by language code. Both are static locals, built at the
 * first lookup and kept until the program ends, so references to them stay valid.
 */
#include "app/presentation/l10n/app_localizations.h"

#include "app/presentation/l10n/app_localizations_en.h"
#include "app/presentation/l10n/app_localizations_fr.h"
#include "platform/core/language.h"

namespace tessaro {

// Reads the current language at each call; a kept reference would not follow a change.
const AppLocalizations& AppLocalizations::of() {
    return lookupAppLocalizations(platform::LanguageSelection::instance().current());
}

const AppLocalizations& lookupAppLocalizations(const QString& localeName) {
    static const AppLocalizationsEn en;
    static const AppLocalizationsFr fr;
    return platform::catalogueFor<AppLocalizations>(localeName, QStringLiteral("AppLocalizations"), en, fr);
}

bool AppLocalizationsDelegate::isSupported(const QString& localeName) {
    return platform::isSupportedLanguage(localeName);
}

const AppLocalizations& AppLocalizationsDelegate::load(const QString& localeName) {
    return lookupAppLocalizations(localeName);
}

} // namespace tessaro
