#pragma once

#include "platform/core/errors.h"

namespace tessaro {

// A non-success answer of the data server.
class ApiException : public platform::Error {
public:
    // The server's message is kept to what a person reads.
    ApiException(int statusCode, const QString& message)
        : platform::Error(QString()), m_statusCode(statusCode),
          m_message(platform::shortened(message, platform::kShownMessageChars)) {
        setText(QStringLiteral("ApiException: %1 - %2").arg(QString::number(statusCode), m_message));
    }
    int statusCode() const { return m_statusCode; }
    const QString& message() const { return m_message; }

private:
    int m_statusCode;
    QString m_message;
};

} // namespace tessaro
