#pragma once

#include "options.h"

#include <httplib.h>

#include <chrono>
#include <functional>
#include <map>
#include <mutex>
#include <string>

namespace devserver {

// The pairing server: a device starts a session and gets a short activation code, an
// administrator approves or rejects the code, the device polls the status and, once approved,
// claims an API key and the employee's name with the session's claim token (once only).
// Administrator actions live under /admin and answer loopback callers only.
class PairingServer {
public:
    using IssueKey = std::function<void(const std::string&)>;
    PairingServer(const Options& options, httplib::Server& server, IssueKey issueKey);

private:
    using Clock = std::chrono::system_clock;
    struct Session {
        std::string id, code, claimToken, appSlug, employeeName;
        Clock::time_point startedAt, expiresAt;
        std::string status = "PENDING";
        bool claimed = false;
    };

    void start(const httplib::Request& req, httplib::Response& res);
    void status(const httplib::Request& req, httplib::Response& res);
    void claim(const httplib::Request& req, httplib::Response& res);
    void decide(const httplib::Request& req, httplib::Response& res, const std::string& verdict);
    // Applies the passing of time: expiry and automatic approval.
    void refresh(Session& session);
    std::string newCode();

    const Options& m_options;
    IssueKey m_issueKey;
    std::mutex m_mutex;
    std::map<std::string, Session> m_sessions; // by id
    int m_issued = 0;
};

} // namespace devserver
