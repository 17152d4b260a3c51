#pragma once

#include <httplib.h>

#include <string>

namespace devserver {

// A JSON answer in UTF-8.
void json(httplib::Response& res, int status, const std::string& body);
// A JSON text value, quoted and escaped.
std::string jsonString(const std::string& text);
// Health check, JSON 404s and a log line per request (method, path and status only: requests carry
// keys and tokens that must not be logged).
void addCommonRoutes(httplib::Server& server, const std::string& prefix);

} // namespace devserver
