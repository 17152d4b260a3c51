/*
 * Keeps small values in a QSettings object it owns and turns that object's error status into
 * exceptions. Typed reads give nothing for a missing key. Each write or removal goes through
 * flush, so a failure to save is thrown from the call that made the change.
 */
#include "preference_store.h"

#include "errors.h"

#include <QFile>
#include <QFileInfo>
#include <QSettings>

namespace platform {

PreferenceStore::PreferenceStore() : m_settings(std::make_unique<QSettings>()) {}

PreferenceStore::PreferenceStore(std::unique_ptr<QSettings> settings) : m_settings(std::move(settings)) {}

// Defined here, where QSettings is a complete type: the header only declares it, and unique_ptr
// needs the whole type to delete it.
PreferenceStore::~PreferenceStore() = default;

QVariant PreferenceStore::value(const QString& key) const {
    return m_settings->value(key);
}

std::optional<QString> PreferenceStore::getString(const QString& key) const {
    const QVariant stored = m_settings->value(key);
    if (!stored.isValid())
        return std::nullopt;
    return stored.toString();
}

std::optional<qint64> PreferenceStore::getInt(const QString& key) const {
    const QVariant stored = m_settings->value(key);
    if (!stored.isValid())
        return std::nullopt;
    // INI files keep no types: an integer comes back as its decimal text.
    bool ok = false;
    // The text "12" gives 12; "abc" clears ok and reads as absent.
    const qint64 number = stored.toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    return number;
}

void PreferenceStore::setValue(const QString& key, const QVariant& value) {
    m_settings->setValue(key, value);
    flush();
}

void PreferenceStore::remove(const QString& key) {
    m_settings->remove(key);
    flush();
}

void PreferenceStore::flush() {
    // QSettings reports failures through its status, not by throwing, so the status is read after
    // the sync has tried the file.
    m_settings->sync();
    switch (m_settings->status()) {
    // The isFile test skips the permissions where the settings are no file, as in the Windows
    // registry.
    case QSettings::NoError:
        // It holds the employee's name: for this user's eyes only (later saves keep the mode).
        if (QFileInfo(m_settings->fileName()).isFile())
            QFile::setPermissions(m_settings->fileName(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        return;
    case QSettings::AccessError:
        throw PlatformException(QStringLiteral("preferences_access"),
                                QStringLiteral("Cannot write %1").arg(m_settings->fileName()));
    case QSettings::FormatError:
        throw PlatformException(QStringLiteral("preferences_format"),
                                QStringLiteral("Malformed %1").arg(m_settings->fileName()));
    }
}

} // namespace platform
