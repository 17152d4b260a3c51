#pragma once

#include "morvel_shared/src/pairing/pairing_service.h"
#include "platform/core/observable.h"

#include <QCoroTask>
#include <QDateTime>
#include <QObject>
#include <QString>

#include <chrono>
#include <memory>
#include <optional>

namespace platform {
class HttpClient;
}

namespace tessaro {

using morvel::PairingState;

// Runs an activation attempt for the activation screen and stores what it brings; bound to the
// "/pairing" route and released with it, which cancels the attempt.
class PairingController : public QObject {
    Q_OBJECT
public:
    static inline const QString kBaseUrlSetting = QStringLiteral("KVR_BASE_URL");
    static inline const QString kDefaultBaseUrl = QStringLiteral("http://127.0.0.1:7001");
    static inline const QString kAppSlug = QStringLiteral("tessaro");

    // The clock and the poll interval are handed to each attempt's protocol (tests shorten them).
    explicit PairingController(
        platform::HttpClient& http, morvel::PairingService::Clock now = {},
        std::chrono::milliseconds pollInterval = morvel::PairingService::kPollInterval);
    ~PairingController() override;

    // The time as the attempts see it.
    QDateTime now() const;

    // Runs one attempt to its end; every failure ends in errorMessage and the state, never in an error.
    QCoro::Task<> startPairing();

    platform::Observable<PairingState> state{PairingState::idle};
    platform::Observable<QString> pairingCode;
    platform::Observable<QString> errorMessage;
    platform::Observable<std::optional<QDateTime>> expiresAt;

    // The protocol of the current attempt; none before the first.
    std::shared_ptr<morvel::PairingService> service;

private:
    QCoro::Task<> storeCredentials(morvel::PairingClaimResult result);

    platform::HttpClient& m_http;
    morvel::PairingService::Clock m_now;
    std::chrono::milliseconds m_pollInterval;
};

} // namespace tessaro
