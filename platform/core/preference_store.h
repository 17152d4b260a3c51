#pragma once

#include <QString>
#include <QVariant>

#include <memory>
#include <optional>

class QSettings;

namespace platform {

// The platform's own settings place (registry on Windows, an INI file elsewhere), read and written
// at once: a few small values that the first screens need before they paint. A write that cannot
// reach the disk raises PlatformException.
class PreferenceStore {
public:
    PreferenceStore();
    explicit PreferenceStore(std::unique_ptr<QSettings> settings);
    ~PreferenceStore();

    // Invalid when the key is missing.
    QVariant value(const QString& key) const;
    std::optional<QString> getString(const QString& key) const;
    // Absent when the key is missing or does not hold an integer.
    std::optional<qint64> getInt(const QString& key) const;
    void setValue(const QString& key, const QVariant& value);
    void setString(const QString& key, const QString& value) { setValue(key, value); }
    void setInt(const QString& key, qint64 value) { setValue(key, QVariant::fromValue(value)); }
    void remove(const QString& key);

private:
    void flush();
    std::unique_ptr<QSettings> m_settings;
};

} // namespace platform
