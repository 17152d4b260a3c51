#include "app_shared_localizations.h"

#include "platform/errors.h"
#include "platform/language.h"

namespace morvel {

const AppSharedLocalizations& AppSharedLocalizations::of() {
    return lookupAppSharedLocalizations(platform::LanguageSelection::instance().current());
}

const AppSharedLocalizations& lookupAppSharedLocalizations(const QString& localeName) {
    static const AppSharedLocalizationsEn en;
    static const AppSharedLocalizationsFr fr;
    const QString code = platform::languageCode(localeName);
    if (code == u"en")
        return en;
    if (code == u"fr")
        return fr;
    throw platform::Error(QStringLiteral("AppSharedLocalizations.delegate failed to load unsupported locale \"%1\". "
                                         "This is likely an issue with the localizations of the application; "
                                         "please report it, with the system language that was set.")
                              .arg(localeName));
}

bool AppSharedLocalizationsDelegate::isSupported(const QString& localeName) {
    const QString code = platform::languageCode(localeName);
    return code == u"en" || code == u"fr";
}

const AppSharedLocalizations& AppSharedLocalizationsDelegate::load(const QString& localeName) {
    return lookupAppSharedLocalizations(localeName);
}

} // namespace morvel
