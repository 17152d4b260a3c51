// tessaro-devserver: a local stand-in for the pairing server and the data server, for the demo,
// the end-to-end tests and trying the application by hand. It listens on the loopback address only.
#include "admin_command.h"
#include "data_server.h"
#include "http_util.h"
#include "options.h"
#include "pairing_server.h"

#include <httplib.h>

#include <cstdio>
#include <string>
#include <thread>

// The approve and reject verbs are handled first, because parseOptions would refuse them as
// unknown options. Otherwise both servers run in this process until the data server stops
// listening.
int main(int argc, char** argv) {
    if (argc > 1 && (std::string(argv[1]) == "approve" || std::string(argv[1]) == "reject"))
        return devserver::runAdminCommand(argc, argv);
    const devserver::Options options = devserver::parseOptions(argc, argv);

    httplib::Server data;
    httplib::Server pairing;
    devserver::DataServer dataServer(options, data);
    // The callback is how a key issued by a claim becomes valid on the data server. It captures
    // dataServer by reference, so that object is declared first and destroyed last.
    devserver::PairingServer pairingServer(
        options, pairing, [&dataServer](const std::string& key) { dataServer.acceptKey(key); });
    devserver::addCommonRoutes(data, "/api");
    devserver::addCommonRoutes(pairing, "");

    const char* host = "127.0.0.1";
    // Both ports are bound before any thread starts, so a port in use ends the program with a
    // plain return.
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
    // Listening blocks, so one server gets a thread and the other keeps this one.
    std::thread pairingThread([&pairing] { pairing.listen_after_bind(); });
    data.listen_after_bind();
    // stop() ends the other listen loop so that join() can return; destroying a thread that is
    // still joinable would terminate the process.
    pairing.stop();
    pairingThread.join();
    return 0;
}
