#pragma once

namespace devserver {

// "approve CODE" and "reject CODE": the administrator's side of activation, sent to the pairing
// server's administrator endpoint on this machine. Returns the exit status.
int runAdminCommand(int argc, char** argv);

} // namespace devserver
