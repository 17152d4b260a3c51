/*
 * Defines the destructor out of line, with the default cleanup.
 */
#include "app/features/auth/controllers/pairing_controller.h"

namespace tessaro {

PairingController::~PairingController() = default;

} // namespace tessaro
