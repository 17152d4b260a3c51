#pragma once

#include "platform/core/errors.h"

namespace morvel {

// A failure of the pairing protocol itself: refused by the server, rejected, expired, cancelled.
class PairingException : public platform::Error {
public:
    explicit PairingException(QString message) : Error(std::move(message)) {}
    const QString& message() const { return text(); }
    QString toString() const override { return QStringLiteral("PairingException: ") + text(); }
};

} // namespace morvel
