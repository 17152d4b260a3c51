#pragma once

#include <QString>

namespace platform {

// Whether plain http:// may reach a host other than this computer: only in a build that opts in
// (TESSARO_ALLOW_PLAIN_HTTP, for a lab), since the API key and the claim token travel in the
// clear over it.
bool plainHttpAllowedEverywhere();

// Throws EnvFileException, naming the key, when the address would send secrets in the clear: an
// http:// address whose host is not a loopback one (unless the build opts in), or no http(s)
// address at all.
void requireSafeServerAddress(const QString& key, const QString& address);

} // namespace platform
