/*
 * Shared helpers for both servers: JSON replies, JSON text escaping, and the health, error and
 * logging hooks. Handlers build bodies by joining literals with jsonString() results and send them
 * through json().
 */
#include "http_util.h"

#include <cstdio>

namespace devserver {

void json(httplib::Response& res, int status, const std::string& body) {
    res.status = status;
    res.set_content(body, "application/json; charset=utf-8");
}

std::string jsonString(const std::string& text) {
    std::string out = "\"";
    // Bytes of 0x80 and above pass through unchanged, which keeps UTF-8 names intact; the unsigned
    // cast stops them from looking negative.
    for (const char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (static_cast<unsigned char>(c) < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
            out += escaped;
        } else {
            out += c;
        }
    }
    return out + "\"";
}

void addCommonRoutes(httplib::Server& server, const std::string& prefix) {
    server.Get(prefix + "/health",
               [](const httplib::Request&, httplib::Response& res) { json(res, 200, R"({"status":"ok"})"); });
    server.set_error_handler([](const httplib::Request&, httplib::Response& res) {
        // A 404 that a handler sent with its own message has a body and is left alone.
        if (res.status == 404 && res.body.empty())
            json(res, 404, R"({"error":"Not found"})");
    });
    server.set_logger([](const httplib::Request& req, const httplib::Response& res) {
        std::fprintf(stderr, "%s %s -> %d\n", req.method.c_str(), req.path.c_str(), res.status);
    });
}

} // namespace devserver
