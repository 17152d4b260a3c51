#pragma once

#include <cstdint>
#include <cstdio>
#include <map>
#include <set>
#include <string>

namespace devserver {

struct Options {
    int dataPort = 7005;
    int pairingPort = 7001;
    std::uint64_t seed = 42;
    int scale = 1;
    int ingredients = 0;
    bool seasons = true;
    int latencyMs = 0;
    std::string apiKey;                    // accepted besides the keys that activation issues
    std::map<std::string, int> failStatus; // path → status to answer with
    int errorBodyMegabytes = 0;            // the injected failures' text, padded
    std::set<std::string> dropConnection;  // paths whose connection is closed mid-answer
    int autoApproveSeconds = -1;           // approve every session this long after it starts; -1: never
    int codeTtlSeconds = 300;              // how long an activation code stays valid
};

void printUsage(std::FILE* to);
[[noreturn]] void usageError(const std::string& arg);
// A decimal number within [min, max], the whole text.
bool parseNumber(const char* text, long min, long max, long& out);
// The server's options; exits with status 2 on wrong usage.
Options parseOptions(int argc, char** argv);

} // namespace devserver
