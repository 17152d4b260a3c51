#pragma once

#include "platform/core/preference_store.h"

#include <QSettings>
#include <QTemporaryDir>

#include <memory>

// A real settings file in a folder of its own that disappears with the test.
struct TempPreferences {
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("preferences.ini"));
    std::shared_ptr<platform::PreferenceStore> store =
        std::make_shared<platform::PreferenceStore>(std::make_unique<QSettings>(path, QSettings::IniFormat));

    // A second view of the same file, to read what the store wrote.
    QVariant raw(const QString& key) const { return QSettings(path, QSettings::IniFormat).value(key); }
    void setRaw(const QString& key, const QVariant& value) const {
        QSettings settings(path, QSettings::IniFormat);
        settings.setValue(key, value);
    }
};
