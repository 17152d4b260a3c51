#pragma once

#include <QCoroTask>
#include <QString>

#include <memory>
#include <optional>

class QSettings;

namespace platform {

// Key-value store for texts and integers. Failures raise PlatformException.
class PreferenceStore {
public:
    virtual ~PreferenceStore() = default;
    virtual QCoro::Task<std::optional<QString>> getString(QString key) = 0;
    // Absent when the key is missing or does not hold an integer.
    virtual QCoro::Task<std::optional<qint64>> getInt(QString key) = 0;
    virtual QCoro::Task<> setString(QString key, QString value) = 0;
    virtual QCoro::Task<> setInt(QString key, qint64 value) = 0;
    virtual QCoro::Task<> remove(QString key) = 0;
};

// The platform's own settings place (registry on Windows, an INI file elsewhere).
class SettingsPreferenceStore final : public PreferenceStore {
public:
    SettingsPreferenceStore();
    explicit SettingsPreferenceStore(std::unique_ptr<QSettings> settings);
    ~SettingsPreferenceStore() override;

    QCoro::Task<std::optional<QString>> getString(QString key) override;
    QCoro::Task<std::optional<qint64>> getInt(QString key) override;
    QCoro::Task<> setString(QString key, QString value) override;
    QCoro::Task<> setInt(QString key, qint64 value) override;
    QCoro::Task<> remove(QString key) override;

private:
    void flush();
    std::unique_ptr<QSettings> m_settings;
};

} // namespace platform
