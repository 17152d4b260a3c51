#pragma once

class MeteredApplication;

namespace platform {
class CredentialStore;
class HttpClient;
} // namespace platform

namespace tessaro {
class Settings;
}

// The machine-type and operator months of a large --scale (about 200 MB each at 470) against their
// floors measured in the same run: the same bytes fetched to /dev/null by curl and parsed alone by
// simdjson's DOM parser. For each: Refresh until painted, the peak resident memory above the idle
// window, the longest events of the interface thread; then typing in the ingredient filter, the
// CSV export's peak memory, the month kept on disk read back with the server gone, and leaving
// the section with its month.
int scaleBench(int scale, MeteredApplication& app, platform::CredentialStore& credentials,
               tessaro::Settings& preferences, platform::HttpClient& http);
