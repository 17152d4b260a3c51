/*
 * Declares the shared interface texts as an abstract catalogue with one final class per language.
 * Callers ask of() for the catalogue of the current language and read texts through the base
 * class, so they need not know which language they got. The lookup function and the delegate reach
 * the same catalogues by locale name.
 */
#pragma once

#include <QString>

namespace morvel {

// Texts common to the maker's applications, in English and French.
class AppSharedLocalizations {
public:
    virtual ~AppSharedLocalizations() = default;
    // The texts are pure virtual, so one added here but left out of a language stops the build
    // when the lookup creates that catalogue.
    virtual QString localeName() const = 0;
    virtual QString retry() const = 0;
    virtual QString cancel() const = 0;
    virtual QString showMenu() const = 0;
    virtual QString about() const = 0;
    virtual QString contact() const = 0;
    // The number is passed in rather than appended by the caller, so each language decides where
    // it stands.
    virtual QString version(const QString& number) const = 0;
    virtual QString copy() const = 0;
    virtual QString send() const = 0;
    virtual QString emailCopied() const = 0;

    // The catalogue in force (the interface language chosen from the system's preferences).
    static const AppSharedLocalizations& of();
};

// Holds no state: each text is a literal or built from its argument, so one constant object can
// serve every caller.
class AppSharedLocalizationsEn final : public AppSharedLocalizations {
public:
    QString localeName() const override { return QStringLiteral("en"); }
    QString retry() const override { return QStringLiteral("Retry"); }
    QString cancel() const override { return QStringLiteral("Cancel"); }
    QString showMenu() const override { return QStringLiteral("Show menu"); }
    QString about() const override { return QStringLiteral("About"); }
    QString contact() const override { return QStringLiteral("Contact"); }
    // "1.2" gives "Version 1.2"; an empty number leaves "Version " with its trailing space, so
    // callers hide the text in that case.
    QString version(const QString& number) const override { return QStringLiteral("Version ") + number; }
    QString copy() const override { return QStringLiteral("Copy"); }
    QString send() const override { return QStringLiteral("Send"); }
    QString emailCopied() const override { return QStringLiteral("Email copied"); }
};

// The accented literals depend on the compiler reading this source as UTF-8.
class AppSharedLocalizationsFr final : public AppSharedLocalizations {
public:
    QString localeName() const override { return QStringLiteral("fr"); }
    QString retry() const override { return QStringLiteral("Réessayer"); }
    QString cancel() const override { return QStringLiteral("Annuler"); }
    QString showMenu() const override { return QStringLiteral("Afficher le menu"); }
    QString about() const override { return QStringLiteral("À propos"); }
    QString contact() const override { return QStringLiteral("Contact"); }
    QString version(const QString& number) const override { return QStringLiteral("Version ") + number; }
    QString copy() const override { return QStringLiteral("Copier"); }
    QString send() const override { return QStringLiteral("Envoyer"); }
    QString emailCopied() const override { return QStringLiteral("Email copié"); }
};

// By language code only: "en" or "fr"; any other raises an error.
const AppSharedLocalizations& lookupAppSharedLocalizations(const QString& localeName);

// Loader of the shared catalogue (for the toolkit's list of catalogues).
struct AppSharedLocalizationsDelegate {
    // Lets a caller test a locale name before load(), which raises an error for an unsupported
    // language.
    static bool isSupported(const QString& localeName);
    static const AppSharedLocalizations& load(const QString& localeName);
    // The texts are compiled in, so a loaded catalogue cannot go stale.
    static bool shouldReload() { return false; }
};

} // namespace morvel
