/*
 * Turns a pairing state into text through a table indexed by enum value, so both orders must
 * match.
 */
#include "pairing_state.h"

namespace morvel {

QString toString(PairingState state) {
    static const char* const names[] = {"idle",      "starting", "waitingApproval", "claiming",
                                        "completed", "rejected", "expired",         "error"};
    return QStringLiteral("PairingState.") + QLatin1String(names[int(state)]);
}

} // namespace morvel
