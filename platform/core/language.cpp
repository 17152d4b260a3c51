/*
 * Reduces locale names to lowercase language codes and keeps the interface language in force.
 * Preferences are matched by code alone, so regions do not matter. A locale change on the
 * application leads through updateFromSystem to update, which signals only when the resolved
 * language differs.
 */
#include "language.h"

#include <QCoreApplication>
#include <QEvent>
#include <QLocale>

namespace platform {

QString languageCode(const QString& localeName) {
    // Asked at every catalogue lookup, so at every paint of a translated text: a plain scan.
    qsizetype cut = 0;
    // "fr_CA.UTF-8" stops at index 2 and gives "fr"; a name without a separator is kept whole.
    while (cut < localeName.size() && !QStringView(u"-_.@").contains(localeName[cut]))
        ++cut;
    return localeName.left(cut).toLower();
}

bool isSupportedLanguage(const QString& localeName) {
    const QString code = languageCode(localeName);
    return code == u"en" || code == u"fr";
}

Error unsupportedLocaleError(const QString& catalogueName, const QString& localeName) {
    return Error(
        QStringLiteral("%1.delegate failed to load unsupported locale \"%2\". This is likely an issue "
                       "with the localizations of the application; please report it, with the system "
                       "language that was set.")
            .arg(catalogueName, localeName));
}

QString resolveLanguage(const QStringList& preferred, const QStringList& supported) {
    for (const QString& name : preferred) {
        const QString code = languageCode(name);
        if (supported.contains(code))
            return code;
    }
    // With no match and an empty supported list, this is an empty string.
    return supported.value(0);
}

LanguageSelection& LanguageSelection::instance() {
    static LanguageSelection selection;
    return selection;
}

LanguageSelection::LanguageSelection() {
    // First use must follow the application object's creation: without one, no filter is installed
    // and locale changes go unnoticed.
    if (auto* app = QCoreApplication::instance())
        app->installEventFilter(this);
}

void LanguageSelection::setSupported(const QStringList& supported) {
    m_supported = supported;
}

void LanguageSelection::update(const QStringList& preferred) {
    const QString chosen = resolveLanguage(preferred, m_supported);
    if (chosen == m_current)
        return;
    // Stored before the signal, so a slot calling current() gets the new language.
    m_current = chosen;
    emit changed(m_current);
}

void LanguageSelection::updateFromSystem() {
    update(QLocale::system().uiLanguages());
}

bool LanguageSelection::eventFilter(QObject* watched, QEvent* event) {
    if (watched == QCoreApplication::instance() && event->type() == QEvent::LocaleChange)
        updateFromSystem();
    return QObject::eventFilter(watched, event);
}

} // namespace platform
