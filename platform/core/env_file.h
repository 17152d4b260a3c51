#pragma once

#include <QHash>
#include <QString>

#include <optional>

namespace platform {

// KEY=VALUE settings: blank lines and # comments are skipped, an "export " prefix is allowed,
// values may be single- or double-quoted, and an unquoted value ends at " #".
QHash<QString, QString> parseEnvText(const QString& text);

// The settings loaded from the application's environment file, read by the services at start-up.
class EnvSettings {
public:
    // Throws EnvFileException when the file is missing, unreadable or holds nothing.
    static void load(const QString& path);
    static void set(QHash<QString, QString> values);
    static std::optional<QString> value(const QString& key);

private:
    static QHash<QString, QString>& values();
};

} // namespace platform
