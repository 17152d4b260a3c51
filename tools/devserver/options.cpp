/*
 * Turns the command line into an Options value, or ends the process. Each option except help takes
 * exactly one value, and parseNumber() checks the numeric ones against their range. An unknown
 * option and a value out of range end in the same place, usageError(), which prints the usage and
 * exits. parseNumber() and usageError() also serve the administrator commands.
 */
#include "options.h"

#include <cstdio>
#include <cstdlib>

namespace devserver {

// The caller picks the stream: stdout when help was asked for, stderr after a mistake.
void printUsage(std::FILE* to) {
    std::fputs("usage: tessaro-devserver [options]\n"
               "       tessaro-devserver approve CODE [--pairing-port N] [--employee NAME]\n"
               "       tessaro-devserver reject CODE [--pairing-port N]\n"
               "options:\n"
               "  --data-port N            port of the data server, paths under /api (default 7005)\n"
               "  --pairing-port N         port of the pairing server (default 7001)\n"
               "  --api-key KEY            accept this API key on the data server (tests, demo)\n"
               "  --seed N                 seed of the sample data (default 42)\n"
               "  --scale N                N times as many machines, for very large months (default 1)\n"
               "  --history seasonal|flat  seasonal: months from January 2023, each ingredient with its\n"
               "                           own seasons and trend, a few machines overfilling month\n"
               "                           after month (default); flat: from January 2025, without them\n"
               "  --ingredients N          N more ingredients, each refilled once a month (default 0)\n"
               "  --latency-ms N           wait N ms before every data answer\n"
               "  --fail-status PATH=CODE  answer PATH (e.g. /api/enums/items) with status CODE; a PATH\n"
               "                           with a query (?year=2025&month=2) fails for that query only\n"
               "  --error-body-megabytes N the injected failures' text padded to N MB (a hostile server)\n"
               "  --drop-connection PATH   close the connection in the middle of PATH's answer\n"
               "  --auto-approve SECONDS   approve every activation code SECONDS after it was issued\n"
               "  --code-ttl SECONDS       how long an activation code stays valid (default 300)\n",
               to);
}

// On failure out keeps its old value, so callers may pass a variable that already holds a default.
bool parseNumber(const char* text, long min, long max, long& out) {
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    // An unmoved end means no digits, as with an empty text; a leftover character refuses "80x".
    // strtol clamps an overflowing number to the limits of long, so it is refused whenever max
    // lies below LONG_MAX.
    if (end == text || *end != '\0' || value < min || value > max)
        return false;
    out = value;
    return true;
}

// Does not return, so callers need no return or else after it.
void usageError(const std::string& arg) {
    std::fprintf(stderr, "tessaro-devserver: bad argument '%s'\n", arg.c_str());
    printUsage(stderr);
    std::exit(2);
}

Options parseOptions(int argc, char** argv) {
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Tested before the value check because help stands alone. Arguments are read in order, so
        // a bad one ahead of it is reported instead.
        if (arg == "--help" || arg == "-h") {
            printUsage(stdout);
            std::exit(0);
        }
        if (i + 1 >= argc)
            usageError(arg);
        const char* value = argv[++i];
        long number = 0;
        // The range check is part of each condition: "--data-port 70000" matches no branch and
        // reaches the final else, which names the option.
        if ((arg == "--data-port" || arg == "--pairing-port") && parseNumber(value, 1, 65535, number)) {
            (arg == "--data-port" ? options.dataPort : options.pairingPort) = int(number);
        } else if (arg == "--seed" && parseNumber(value, 0, 2147483647L, number)) {
            options.seed = std::uint64_t(number);
        } else if (arg == "--scale" && parseNumber(value, 1, 10000, number)) {
            options.scale = int(number);
        } else if (arg == "--history" && (std::string(value) == "seasonal" || std::string(value) == "flat")) {
            options.seasons = std::string(value) == "seasonal";
        } else if (arg == "--ingredients" && parseNumber(value, 0, 100000, number)) {
            options.ingredients = int(number);
        } else if (arg == "--latency-ms" && parseNumber(value, 0, 600000, number)) {
            options.latencyMs = int(number);
        } else if (arg == "--api-key" && *value != '\0') {
            options.apiKey = value;
        } else if (arg == "--fail-status") {
            const std::string assignment = value;
            // Split at the last '=', since a query contains some itself:
            // "/api/enums/items?year=2025&month=2=503" gives the path up to "month=2" and the
            // status 503. Without any '=', or with nothing before it, the argument is refused.
            const auto eq = assignment.rfind('=');
            if (eq == std::string::npos || eq == 0 ||
                !parseNumber(assignment.c_str() + eq + 1, 100, 599, number))
                usageError(arg);
            // Repeating the option adds paths; the same path given again takes the later status.
            options.failStatus[assignment.substr(0, eq)] = int(number);
        } else if (arg == "--error-body-megabytes" && parseNumber(value, 0, 4096, number)) {
            options.errorBodyMegabytes = int(number);
        } else if (arg == "--drop-connection" && *value == '/') {
            // Compared later with the request path without its query, so a value that contains a
            // query would match nothing.
            options.dropConnection.insert(value);
        } else if (arg == "--auto-approve" && parseNumber(value, 0, 86400, number)) {
            // 0 is allowed and approves a session the first time its state is looked at. The
            // default of -1 cannot be given here, so leaving the option out is the way to turn
            // this off.
            options.autoApproveSeconds = int(number);
        } else if (arg == "--code-ttl" && parseNumber(value, 1, 86400, number)) {
            options.codeTtlSeconds = int(number);
        } else {
            usageError(arg);
        }
    }
    return options;
}

} // namespace devserver
