/*
 * Turns an approve or reject command line into one POST to the pairing server on the loopback
 * address. The verb and code become the request path and an optional employee name becomes the
 * JSON body. The reply goes to stdout with exit status 0; an unreachable server or a status other
 * than 200 goes to stderr with status 1.
 */
#include "admin_command.h"

#include "http_util.h"
#include "options.h"

#include <httplib.h>

#include <cstdio>
#include <string>

namespace devserver {

// Reads argv[1] without checking argc, so the caller must already have matched the verb there.
int runAdminCommand(int argc, char** argv) {
    const std::string verb = argv[1];
    if (argc < 3 || argv[2][0] == '-')
        usageError(verb);
    const std::string code = argv[2];
    long port = 7001;
    std::string employee;
    for (int i = 3; i < argc; ++i) {
        const std::string arg = argv[i];
        if (i + 1 >= argc)
            usageError(arg);
        const char* value = argv[++i];
        if (arg == "--pairing-port" && parseNumber(value, 1, 65535, port))
            continue;
        // A reject given this option, or an approve with an empty name, falls through to the usage
        // error below.
        if (arg == "--employee" && verb == "approve" && *value != '\0') {
            employee = value;
            continue;
        }
        usageError(arg);
    }
    // The code goes into the path: only its letters, digits, spaces and dashes are accepted.
    for (const unsigned char c : code)
        if (!std::isalnum(c) && c != ' ' && c != '-')
            usageError(code);

    httplib::Client client("127.0.0.1", int(port));
    std::string path = "/admin/v1/codes/";
    // "ABC DEF" becomes "ABC%20DEF", since a raw space would break the request line.
    for (const char c : code)
        path += c == ' ' ? std::string("%20") : std::string(1, c);
    path += "/" + verb;
    const std::string body = employee.empty() ? "{}" : R"({"employee_name":)" + jsonString(employee) + "}";
    const auto result = client.Post(path, body, "application/json");
    if (!result) {
        std::fprintf(stderr, "tessaro-devserver: no pairing server on 127.0.0.1:%ld (%s)\n", port,
                     httplib::to_string(result.error()).c_str());
        return 1;
    }
    if (result->status != 200) {
        std::fprintf(stderr, "tessaro-devserver: %s %s failed: %d %s\n", verb.c_str(), code.c_str(),
                     result->status, result->body.c_str());
        return 1;
    }
    std::printf("%s\n", result->body.c_str());
    return 0;
}

} // namespace devserver
