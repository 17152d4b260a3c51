#pragma once

#include "errors.h"

#include <QObject>
#include <QStringList>

namespace platform {

// The language code of a locale name: "fr-CA", "fr_CH" and "fr" all give "fr".
QString languageCode(const QString& localeName);

// True for the languages the interface is written in: "en" and "fr".
bool isSupportedLanguage(const QString& localeName);

// The error of a catalogue asked for a language it does not have.
Error unsupportedLocaleError(const QString& catalogueName, const QString& localeName);

// Picks a catalogue's variant by language code only; throws for any other language.
template <typename Catalogue>
const Catalogue& catalogueFor(const QString& localeName, const QString& catalogueName, const Catalogue& en,
                              const Catalogue& fr) {
    const QString code = languageCode(localeName);
    if (code == u"en")
        return en;
    if (code == u"fr")
        return fr;
    throw unsupportedLocaleError(catalogueName, localeName);
}

// The first preferred language whose code is supported, else the first supported one.
QString resolveLanguage(const QStringList& preferred, const QStringList& supported);

// The interface language in force. Follows the system's preferred languages and tells when the
// choice changes, so that screens rebuild their texts.
class LanguageSelection : public QObject {
    Q_OBJECT
public:
    static LanguageSelection& instance();

    QString current() const { return m_current; }
    QStringList supported() const { return m_supported; }
    void setSupported(const QStringList& supported);
    // Chooses again from the given preferences (the system's, when none are given).
    void update(const QStringList& preferred);
    void updateFromSystem();

signals:
    void changed(const QString& language);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    LanguageSelection();
    QStringList m_supported{QStringLiteral("en"), QStringLiteral("fr")};
    QString m_current = QStringLiteral("en");
};

} // namespace platform
