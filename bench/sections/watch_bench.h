#pragma once

class MeteredApplication;

namespace platform {
class CredentialStore;
class HttpClient;
} // namespace platform

namespace tessaro {
class Settings;
}

// The machines to watch of March 2025 at a large --scale (machine-type months of about 200 MB each
// at 470): the six months loaded until painted, with the interface thread's longest events and the
// peak resident memory above the idle window against the largest answer; then choosing a machine
// until painted. The program's threads keep off the server's core (ServerCoreApart) unless
// `shared`, which lets them share it as the earlier figures did.
int watchBench(int scale, bool shared, MeteredApplication& app, platform::CredentialStore& credentials,
               tessaro::Settings& preferences, platform::HttpClient& http);
