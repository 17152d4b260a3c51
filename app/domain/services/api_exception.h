#pragma once

#include "platform/core/errors.h"

namespace tessaro {

// A non-success answer of the data server.
class ApiException : public platform::Error {
public:
    ApiException(int statusCode, QString message)
        : platform::Error(QStringLiteral("ApiException: %1 - %2").arg(QString::number(statusCode), message)),
          m_statusCode(statusCode), m_message(std::move(message)) {}
    int statusCode() const { return m_statusCode; }
    const QString& message() const { return m_message; }

private:
    int m_statusCode;
    QString m_message;
};

} // namespace tessaro
