/*
 * Reads KEY=VALUE text into a table and keeps one such table for the whole process. Loading checks
 * the file, then parses it line by line: the key is tested first, then the value is unquoted or
 * stripped of its comment. A line that does not fit is skipped without an error, whereas a
 * missing, unreadable or blank file throws before the table is touched, so earlier settings
 * survive.
 */
#include "env_file.h"

#include "errors.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace platform {
namespace {

bool isKey(const QString& key) {
    static const QRegularExpression pattern(QStringLiteral("^[A-Za-z_][A-Za-z0-9_.]*$"));
    return pattern.match(key).hasMatch();
}

QString unquoteDouble(QStringView body) {
    QString out;
    out.reserve(body.size());
    for (qsizetype i = 0; i < body.size(); ++i) {
        const QChar c = body[i];
        // A backslash takes the next character with it, so \" gives a plain quote; one at the very
        // end has nothing to escape and is kept.
        if (c == u'\\' && i + 1 < body.size()) {
            const QChar next = body[++i];
            if (next == u'n')
                out += u'\n';
            else if (next == u't')
                out += u'\t';
            else
                out += next;
        } else {
            out += c;
        }
    }
    return out;
}

// Returns the value of the text after "=", or nothing when a quote is left open.
std::optional<QString> parseValue(QStringView raw) {
    raw = raw.trimmed();
    if (raw.isEmpty())
        return QString();
    const QChar quote = raw.front();
    if (quote == u'"' || quote == u'\'') {
        qsizetype end = -1;
        for (qsizetype i = 1; i < raw.size(); ++i) {
            // Steps over the escaped character so that \" does not close the value. Within single
            // quotes a backslash is ordinary text.
            if (quote == u'"' && raw[i] == u'\\') {
                ++i;
                continue;
            }
            if (raw[i] == quote) {
                end = i;
                break;
            }
        }
        if (end < 0)
            return std::nullopt;
        const QStringView rest = raw.mid(end + 1).trimmed();
        // Only blanks or a comment may follow the closing quote: "a" # note gives a, while "a"b
        // gives nothing.
        if (!rest.isEmpty() && !rest.startsWith(u'#'))
            return std::nullopt;
        const QStringView body = raw.mid(1, end - 1);
        return quote == u'"' ? unquoteDouble(body) : body.toString();
    }
    for (qsizetype i = 1; i < raw.size(); ++i) {
        // A # counts as a comment only after white space: a#b stays whole, a #b gives a.
        if (raw[i] == u'#' && raw[i - 1].isSpace())
            return raw.left(i).trimmed().toString();
    }
    return raw.toString();
}

} // namespace

QHash<QString, QString> parseEnvText(const QString& text) {
    QHash<QString, QString> result;
    const auto lines = QStringView(text).split(u'\n');
    for (QStringView line : lines) {
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        if (line.startsWith(u"export ") || line.startsWith(u"export\t"))
            line = line.mid(7).trimmed();
        const qsizetype eq = line.indexOf(u'=');
        // Covers both a line without "=" (-1) and one with no key before it (0).
        if (eq <= 0)
            continue;
        const QString key = line.left(eq).trimmed().toString();
        if (!isKey(key))
            continue;
        // A key given twice keeps its last readable value, since insert replaces the earlier one.
        if (auto value = parseValue(line.mid(eq + 1)))
            result.insert(key, *value);
    }
    return result;
}

void EnvSettings::load(const QString& path) {
    const QString name = QFileInfo(path).fileName();
    QFile file(path);
    if (!file.exists())
        throw EnvFileException(QStringLiteral("Environment file not found: %1").arg(name));
    if (!file.open(QIODevice::ReadOnly))
        throw EnvFileException(
            QStringLiteral("Environment file could not be read: %1 (%2)").arg(name, file.errorString()));
    const QString text = QString::fromUtf8(file.readAll());
    if (text.trimmed().isEmpty())
        throw EnvFileException(QStringLiteral("Environment file is empty: %1").arg(name));
    set(parseEnvText(text));
}

void EnvSettings::set(QHash<QString, QString> newValues) {
    // Replaces the whole table; keys absent from the new one are gone.
    values() = std::move(newValues);
}

std::optional<QString> EnvSettings::value(const QString& key) {
    const auto& all = values();
    const auto it = all.constFind(key);
    if (it == all.constEnd())
        return std::nullopt;
    return *it;
}

QHash<QString, QString>& EnvSettings::values() {
    static QHash<QString, QString> settings;
    return settings;
}

} // namespace platform
