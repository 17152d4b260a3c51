// tessaro-devserver: a local stand-in for the pairing server and the data server, for the demo,
// the end-to-end tests and trying the application by hand. It listens on the loopback address only.
#include <httplib.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

namespace {

struct Options {
    int dataPort = 7005;
    int pairingPort = 7001;
};

void printUsage(std::FILE* to) {
    std::fputs("usage: tessaro-devserver [--data-port N] [--pairing-port N]\n"
               "  --data-port N     port of the data server, paths under /api (default 7005)\n"
               "  --pairing-port N  port of the pairing server (default 7001)\n",
               to);
}

bool parsePort(const char* text, int& port) {
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    if (end == text || *end != '\0' || value < 1 || value > 65535)
        return false;
    port = int(value);
    return true;
}

// Exits with status 2 on wrong usage.
Options parseOptions(int argc, char** argv) {
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            printUsage(stdout);
            std::exit(0);
        }
        int* port = arg == "--data-port"      ? &options.dataPort
                    : arg == "--pairing-port" ? &options.pairingPort
                                              : nullptr;
        if (port == nullptr || i + 1 >= argc || !parsePort(argv[++i], *port)) {
            std::fprintf(stderr, "tessaro-devserver: bad argument '%s'\n", arg.c_str());
            printUsage(stderr);
            std::exit(2);
        }
    }
    return options;
}

void json(httplib::Response& res, int status, const std::string& body) {
    res.status = status;
    res.set_content(body, "application/json; charset=utf-8");
}

void addCommonRoutes(httplib::Server& server, const std::string& prefix) {
    server.Get(prefix + "/health",
               [](const httplib::Request&, httplib::Response& res) { json(res, 200, R"({"status":"ok"})"); });
    server.set_error_handler([](const httplib::Request&, httplib::Response& res) {
        if (res.status == 404)
            json(res, 404, R"({"error":"Not found"})");
    });
    server.set_logger([](const httplib::Request& req, const httplib::Response& res) {
        // Method, path and status only: requests carry keys and tokens that must not be logged.
        std::fprintf(stderr, "%s %s -> %d\n", req.method.c_str(), req.path.c_str(), res.status);
    });
}

} // namespace

int main(int argc, char** argv) {
    const Options options = parseOptions(argc, argv);

    httplib::Server data;
    httplib::Server pairing;
    addCommonRoutes(data, "/api");
    addCommonRoutes(pairing, "");

    const char* host = "127.0.0.1";
    if (!data.bind_to_port(host, options.dataPort)) {
        std::fprintf(stderr, "tessaro-devserver: cannot listen on %s:%d\n", host, options.dataPort);
        return 1;
    }
    if (!pairing.bind_to_port(host, options.pairingPort)) {
        std::fprintf(stderr, "tessaro-devserver: cannot listen on %s:%d\n", host, options.pairingPort);
        return 1;
    }
    std::fprintf(stderr,
                 "tessaro-devserver: data server on http://%s:%d/api, pairing server on http://%s:%d\n", host,
                 options.dataPort, host, options.pairingPort);
    std::thread pairingThread([&pairing] { pairing.listen_after_bind(); });
    data.listen_after_bind();
    pairing.stop();
    pairingThread.join();
    return 0;
}
