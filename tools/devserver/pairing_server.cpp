/*
 * Runs the activation exchange: start creates a session with a code and a claim token, an
 * administrator decides on the code, the client polls the status, and a claim trades the token for
 * an API key. Sessions live in one map under one mutex. No timer runs: refresh() works out expiry
 * and automatic approval when a request touches the session. A session begins as PENDING and
 * becomes APPROVED, REJECTED or EXPIRED, and an approved one can be claimed once.
 */
#include "pairing_server.h"

#include "http_util.h"

#include <simdjson.h>

#include <algorithm>
#include <cctype>
#include <ctime>
#include <random>

namespace devserver {

namespace {

// Secrets come from the system's random source.
std::string randomText(std::size_t length, const char* alphabet) {
    // Shared by all calls; the callers in this file hold the server's mutex while they draw from
    // it.
    static std::random_device source;
    const std::size_t size = std::char_traits<char>::length(alphabet);
    // Both bounds are inclusive, hence size - 1.
    std::uniform_int_distribution<std::size_t> pick(0, size - 1);
    std::string text(length, ' ');
    for (char& c : text)
        c = alphabet[pick(source)];
    return text;
}

constexpr const char* kHex = "0123456789abcdef";
// 64 characters carry 6 bits each, so a 43-character claim token holds 258 bits.
constexpr const char* kTokenAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
// No 0/O or 1/I: the code is read out and typed by a person.
constexpr const char* kCodeAlphabet = "ABCDEFGHJKLMNPQRSTUVWXYZ23456789";

const char* const kEmployees[] = {"Camille Laurent", "Julien Moreau", "Sophie Bernard", "Lucas Petit",
                                  "Élise Fontaine"};

std::string isoUtc(std::chrono::system_clock::time_point at) {
    const std::time_t t = std::chrono::system_clock::to_time_t(at);
    std::tm utc{};
    gmtime_r(&t, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
    return text;
}

// A text field of a JSON object body; empty when the body is not such an object.
std::string textField(const std::string& body, const char* key) {
    simdjson::dom::parser parser;
    simdjson::dom::element root;
    std::string_view value;
    // Bad JSON, a root that is not an object, a missing key and a value that is not text all end
    // here, so callers test for empty alone.
    if (parser.parse(body).get(root) || root[key].get(value))
        return {};
    // The view points into memory owned by the local parser, so the text is copied before
    // returning.
    return std::string(value);
}

// Codes are shown as "ABC DEF"; an administrator may type them either way.
std::string normalisedCode(std::string code) {
    // "abc-def" and "ABC DEF" both become "ABCDEF", the form in which sessions store their code.
    code.erase(std::remove_if(code.begin(), code.end(), [](unsigned char c) { return c == ' ' || c == '-'; }),
               code.end());
    std::transform(code.begin(), code.end(), code.begin(),
                   [](unsigned char c) { return char(std::toupper(c)); });
    return code;
}

// Compares secrets in time that does not depend on where they differ.
bool sameSecret(const std::string& a, const std::string& b) {
    if (a.size() != b.size())
        return false;
    unsigned char diff = 0;
    for (std::size_t i = 0; i < a.size(); ++i)
        diff |= static_cast<unsigned char>(a[i] ^ b[i]);
    return diff == 0;
}

// The IPv4 and IPv6 loopback addresses, and the IPv4 one as a dual-stack socket reports it.
bool fromLoopback(const httplib::Request& req) {
    return req.remote_addr == "127.0.0.1" || req.remote_addr == "::1" ||
           req.remote_addr == "::ffff:127.0.0.1";
}

} // namespace

// The bracketed part of each pattern reaches the handlers as req.matches[1]: a session id for
// status and claim, a code for the administrator routes.
PairingServer::PairingServer(const Options& options, httplib::Server& server, IssueKey issueKey)
    : m_options(options), m_issueKey(std::move(issueKey)) {
    const std::string sessions = "/api/v1/pairing/sessions";
    server.Post(sessions + "/start", [this](const auto& req, auto& res) { start(req, res); });
    server.Get(sessions + R"(/([^/]+)/status)", [this](const auto& req, auto& res) { status(req, res); });
    server.Post(sessions + R"(/([^/]+)/claim)", [this](const auto& req, auto& res) { claim(req, res); });
    server.Post(R"(/admin/v1/codes/([^/]+)/approve)",
                [this](const auto& req, auto& res) { decide(req, res, "APPROVED"); });
    server.Post(R"(/admin/v1/codes/([^/]+)/reject)",
                [this](const auto& req, auto& res) { decide(req, res, "REJECTED"); });
}

// The caller must hold m_mutex, as this walks the sessions. Only pending ones block a code, so a
// decided or expired session may share its code with a newer one.
std::string PairingServer::newCode() {
    for (;;) {
        std::string code = randomText(6, kCodeAlphabet);
        const bool taken = std::any_of(m_sessions.begin(), m_sessions.end(), [&](const auto& entry) {
            return entry.second.code == code && entry.second.status == "PENDING";
        });
        if (!taken)
            return code;
    }
}

// The caller must hold m_mutex. A state other than PENDING is final here, so an approved session
// does not expire afterwards.
void PairingServer::refresh(Session& session) {
    if (session.status != "PENDING")
        return;
    const auto now = Clock::now();
    // Expiry is tested first. With a lifetime of 10 seconds and automatic approval after 5, a
    // session first looked at after 12 seconds is EXPIRED, not APPROVED.
    if (now > session.expiresAt)
        session.status = "EXPIRED";
    else if (m_options.autoApproveSeconds >= 0 &&
             now - session.startedAt >= std::chrono::seconds(m_options.autoApproveSeconds))
        session.status = "APPROVED";
}

void PairingServer::start(const httplib::Request& req, httplib::Response& res) {
    const std::string appSlug = textField(req.body, "app_slug");
    if (appSlug.empty())
        return json(res, 400, R"({"error":"app_slug is required"})");
    std::lock_guard lock(m_mutex);
    Session session;
    session.id = randomText(32, kHex);
    session.code = newCode();
    session.claimToken = randomText(43, kTokenAlphabet);
    session.appSlug = appSlug;
    session.startedAt = Clock::now();
    session.expiresAt = session.startedAt + std::chrono::seconds(m_options.codeTtlSeconds);
    // Names are handed out in rotation: the sixth session gets the first name again. An
    // administrator may replace the name in decide().
    session.employeeName = kEmployees[m_issued++ % std::size(kEmployees)];
    json(res, 201,
         R"({"session_id":)" + jsonString(session.id) + R"(,"pairing_code":)" + jsonString(session.code) +
             R"(,"claim_token":)" + jsonString(session.claimToken) + R"(,"expires_at":)" +
             jsonString(isoUtc(session.expiresAt)) + "}");
    std::fprintf(stderr, "tessaro-devserver: activation code %s issued\n", session.code.c_str());
    // Last, because the reply and the log line still read the session before it is moved into the
    // map.
    m_sessions.emplace(session.id, std::move(session));
}

void PairingServer::status(const httplib::Request& req, httplib::Response& res) {
    std::lock_guard lock(m_mutex);
    const auto it = m_sessions.find(req.matches[1]);
    if (it == m_sessions.end())
        return json(res, 404, R"({"error":"Unknown session"})");
    // Polling is what moves a session on, so the answer reflects the time of this request.
    refresh(it->second);
    json(res, 200, R"({"status":)" + jsonString(it->second.status) + "}");
}

void PairingServer::claim(const httplib::Request& req, httplib::Response& res) {
    const std::string token = textField(req.body, "claim_token");
    std::lock_guard lock(m_mutex);
    const auto it = m_sessions.find(req.matches[1]);
    if (it == m_sessions.end())
        return json(res, 404, R"({"error":"Unknown session"})");
    Session& session = it->second;
    // Checked before refresh(), so a request with a wrong token changes nothing. The empty test
    // also covers a body that could not be read.
    if (token.empty() || !sameSecret(token, session.claimToken))
        return json(res, 403, R"({"error":"Invalid claim token"})");
    refresh(session);
    // A claimed session stays APPROVED, so the status test below would let a second claim through;
    // this flag is what stops it.
    if (session.claimed)
        return json(res, 410, R"({"error":"Credentials already claimed"})");
    if (session.status != "APPROVED")
        return json(res, 409, R"({"error":"Session is not approved"})");
    // Set under the same lock as the test above, so of two simultaneous claims one gets a key and
    // the other a 410.
    session.claimed = true;
    const std::string apiKey = "tsk_" + randomText(40, kHex);
    // Registered before the reply is written, so the key already works when the client receives
    // it. The callback runs with m_mutex held and must not call back into this object.
    m_issueKey(apiKey);
    json(res, 200,
         R"({"employee_id":)" + jsonString("emp-" + session.id.substr(0, 8)) + R"(,"employee_name":)" +
             jsonString(session.employeeName) + R"(,"api_key":)" + jsonString(apiKey) + R"(,"app_slug":)" +
             jsonString(session.appSlug) + R"(,"company_id":"cmp-morvel-demo"})");
}

// The verdict is stored as the session's status, so it must be one of the words that refresh() and
// claim() compare with.
void PairingServer::decide(const httplib::Request& req, httplib::Response& res, const std::string& verdict) {
    if (!fromLoopback(req))
        return json(res, 403, R"({"error":"Administrator actions are accepted from this machine only"})");
    const std::string code = normalisedCode(req.matches[1]);
    const std::string employee = textField(req.body, "employee_name");
    std::lock_guard lock(m_mutex);
    for (auto& [id, session] : m_sessions) {
        if (session.code != code)
            continue;
        // Brings the state up to date first, so a code past its expiry can no longer be approved.
        refresh(session);
        // Goes on searching instead of failing, because an older finished session may carry the
        // same code as the waiting one.
        if (session.status != "PENDING")
            continue;
        session.status = verdict;
        // An administrator command without a name sends "{}", which keeps the name chosen at the
        // start.
        if (!employee.empty())
            session.employeeName = employee;
        return json(res, 200,
                    R"({"code":)" + jsonString(code) + R"(,"status":)" + jsonString(verdict) +
                        R"(,"employee_name":)" + jsonString(session.employeeName) + "}");
    }
    // Also the answer for a code that exists but was already decided, approved automatically or
    // expired.
    json(res, 404, R"({"error":"No waiting session has this code"})");
}

} // namespace devserver
