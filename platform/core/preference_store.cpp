#include "preference_store.h"

#include "errors.h"

#include <QFile>
#include <QFileInfo>
#include <QSettings>

namespace platform {

SettingsPreferenceStore::SettingsPreferenceStore() : m_settings(std::make_unique<QSettings>()) {}

SettingsPreferenceStore::SettingsPreferenceStore(std::unique_ptr<QSettings> settings)
    : m_settings(std::move(settings)) {}

SettingsPreferenceStore::~SettingsPreferenceStore() = default;

QCoro::Task<std::optional<QString>> SettingsPreferenceStore::getString(QString key) {
    const QVariant value = m_settings->value(key);
    if (!value.isValid())
        co_return std::nullopt;
    co_return value.toString();
}

QCoro::Task<std::optional<qint64>> SettingsPreferenceStore::getInt(QString key) {
    const QVariant value = m_settings->value(key);
    if (!value.isValid())
        co_return std::nullopt;
    // INI files keep no types: an integer comes back as its decimal text.
    bool ok = false;
    const qint64 number = value.toLongLong(&ok);
    if (!ok)
        co_return std::nullopt;
    co_return number;
}

QCoro::Task<> SettingsPreferenceStore::setString(QString key, QString value) {
    m_settings->setValue(key, value);
    flush();
    co_return;
}

QCoro::Task<> SettingsPreferenceStore::setInt(QString key, qint64 value) {
    m_settings->setValue(key, QVariant::fromValue(value));
    flush();
    co_return;
}

QCoro::Task<> SettingsPreferenceStore::remove(QString key) {
    m_settings->remove(key);
    flush();
    co_return;
}

void SettingsPreferenceStore::flush() {
    m_settings->sync();
    switch (m_settings->status()) {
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
