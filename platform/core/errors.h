#pragma once

#include <QByteArray>
#include <QString>

#include <exception>

namespace platform {

// How much of a text from outside is shown: a server may send a message or a name of any length,
// and laying out megabytes of text holds the window for minutes. Records keep the text whole.
inline constexpr qsizetype kShownMessageChars = 1000;
inline constexpr qsizetype kShownNameChars = 200;

// The text, or its start cut with "…" when it is longer than maxChars (never inside a pair of
// UTF-16 surrogates).
QString shortened(const QString& text, qsizetype maxChars);

// Base of every failure that travels through co_await. toString() is the text form the
// product shows and that error classification reads.
class Error : public std::exception {
public:
    explicit Error(QString text);
    const QString& text() const { return m_text; }
    virtual QString toString() const { return m_text; }
    const char* what() const noexcept override { return m_utf8.constData(); }

protected:
    void setText(QString text);

private:
    QString m_text;
    QByteArray m_utf8;
};

// A failure reported by a platform facility itself (credential store, preference store).
class PlatformException : public Error {
public:
    PlatformException(QString code, QString message);
    const QString& code() const { return m_code; }
    const QString& message() const { return m_message; }

private:
    QString m_code;
    QString m_message;
};

// JSON that does not parse or does not have the required shape. The text names where:
// "items[0].weeks[2].visit_count: expected an integer, got 3.0".
class DecodingException : public Error {
public:
    explicit DecodingException(QString message);
};

// The environment file could not be loaded.
class EnvFileException : public Error {
public:
    explicit EnvFileException(QString message);
};

} // namespace platform
