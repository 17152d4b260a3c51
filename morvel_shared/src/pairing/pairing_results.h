#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

namespace morvel {

// The answer to starting a session. Every key is a required text; "expires_at" is an ISO 8601
// date and time (with a zone it is that instant, without one local time).
struct PairingStartResult {
    QString sessionId;
    QString pairingCode;
    QString claimToken; // secret of the session: never logged or shown
    QDateTime expiresAt;

    // Raises DecodingException naming the key that is missing or wrong.
    static PairingStartResult fromJson(const QByteArray& utf8);
};

// The credentials claimed for an approved session. All five keys are required texts; only the
// employee's name and the API key are kept.
struct PairingClaimResult {
    QString employeeName;
    QString apiKey; // never logged or shown

    static PairingClaimResult fromJson(const QByteArray& utf8);
};

} // namespace morvel
