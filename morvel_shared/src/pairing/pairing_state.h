#pragma once

#include <QString>

namespace morvel {

// The progress of one pairing attempt. The order matters to the activation screen.
enum class PairingState { idle, starting, waitingApproval, claiming, completed, rejected, expired, error };

// "PairingState." followed by the value's name.
QString toString(PairingState state);

} // namespace morvel
