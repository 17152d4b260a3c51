#pragma once

#include "platform/observable.h"

#include <QDateTime>
#include <QObject>
#include <QString>

#include <optional>

namespace tessaro {

enum class PairingState { idle, starting, waitingApproval, claiming, completed, rejected, expired, error };

// Runs an activation attempt for the activation screen; bound to the "/pairing" route and
// released with it, which cancels the attempt.
class PairingController : public QObject {
    Q_OBJECT
public:
    PairingController() = default;
    ~PairingController() override;

    platform::Observable<PairingState> state{PairingState::idle};
    platform::Observable<QString> pairingCode;
    platform::Observable<QString> errorMessage;
    platform::Observable<std::optional<QDateTime>> expiresAt;
};

} // namespace tessaro
