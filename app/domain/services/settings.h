#pragma once

#include <QByteArray>
#include <QString>

#include <memory>
#include <optional>

namespace platform {
class PreferenceStore;
}

namespace tessaro {

// Every setting of the application, read and written at once, so a screen has its settings
// before it first paints. The API key is not among them: it lives in the credential store.
class Settings {
public:
    enum class Key {
        EmployeeName,         // shown in the sidebar; written by the activation
        ComparePreviousMonth, // the sections' switch, off by default
        CsvSpreadsheetSafe,   // the exports' guard against formulas, off by default
        MaxAnswerMegabytes,   // the bound of a data server's answer; none: the client's own
        WindowGeometry,       // the main window's place and size when it last closed
        LegacyApiKey,         // where older installations kept the key in the clear; moved, then gone
    };

    explicit Settings(std::shared_ptr<platform::PreferenceStore> store);
    ~Settings();

    QString text(Key key) const;
    bool isOn(Key key) const;
    std::optional<qint64> number(Key key) const;
    QByteArray bytes(Key key) const;
    // Each raises PlatformException when the settings cannot be written.
    void setText(Key key, const QString& value);
    void setOn(Key key, bool on);
    void setBytes(Key key, const QByteArray& value);
    void remove(Key key);

    // Its name in the settings file.
    static QString keyName(Key key);

private:
    std::shared_ptr<platform::PreferenceStore> m_store;
};

} // namespace tessaro
