/*
 * Decodes the two JSON answers of the pairing protocol. Each fromJson() walks the root object
 * once, collecting the known keys in whatever order they come and skipping the others. Only after
 * the walk does text() insist that each key was there, so the first missing key in the code's
 * order is the one reported. Secrets pass through secretString(), which keeps their value out of
 * type errors.
 */
#include "pairing_results.h"

#include "platform/core/iso8601.h"
#include "platform/core/json/json_reader.h"

namespace morvel {

using namespace platform::json;

namespace {

// Moves the text out, so each optional is to be read only once. The empty Path stands for the root
// object, where all these keys live.
QString text(std::optional<QString>& value, const char* key) {
    return required(std::move(value), Path(), key);
}

// A secret's text. A value of another type is not quoted in the error: it may still be the secret.
std::optional<QString> secretString(Value& value, const Path& at) {
    simdjson::ondemand::json_type type{};
    // Asking for the type can itself fail on malformed input; the simdjson error is then raised
    // again with the place in the document.
    try {
        type = value.type();
    } catch (const simdjson::simdjson_error& error) {
        rethrow(error, at);
    }
    // A null passes this check and is left to optionalString(), like a null under any other key.
    if (type != simdjson::ondemand::json_type::string && type != simdjson::ondemand::json_type::null)
        fail(at, QStringLiteral("expected a text"));
    return optionalString(value, at);
}

} // namespace

PairingStartResult PairingStartResult::fromJson(const QByteArray& utf8) {
    std::optional<QString> sessionId, code, token, expiresAt;
    Document(utf8).forEachRootField([&](std::string_view key, Value& v, const Path& at) {
        if (keyIs(key, "session_id"))
            sessionId = optionalString(v, at);
        else if (keyIs(key, "pairing_code"))
            code = optionalString(v, at);
        else if (keyIs(key, "claim_token"))
            token = secretString(v, at);
        else if (keyIs(key, "expires_at"))
            expiresAt = optionalString(v, at);
        else
            skip(v, at);
    });
    PairingStartResult result;
    result.sessionId = text(sessionId, "session_id");
    result.pairingCode = text(code, "pairing_code");
    result.claimToken = text(token, "claim_token");
    // Kept as text so that the error below can quote what was received; unlike the token, it is no
    // secret.
    const QString expiry = text(expiresAt, "expires_at");
    const auto parsed = platform::parseIso8601(expiry);
    if (!parsed)
        fail(Path(Path(), "expires_at"),
             QStringLiteral("expected an ISO 8601 date and time, got \"%1\"").arg(expiry));
    result.expiresAt = *parsed;
    return result;
}

// With both "employee_name" and "app_slug" missing, the error names "employee_name", because the
// checks after the walk run in that order.
PairingClaimResult PairingClaimResult::fromJson(const QByteArray& utf8) {
    std::optional<QString> employeeId, employeeName, apiKey, appSlug, companyId;
    Document(utf8).forEachRootField([&](std::string_view key, Value& v, const Path& at) {
        if (keyIs(key, "employee_id"))
            employeeId = optionalString(v, at);
        else if (keyIs(key, "employee_name"))
            employeeName = optionalString(v, at);
        else if (keyIs(key, "api_key"))
            apiKey = secretString(v, at);
        else if (keyIs(key, "app_slug"))
            appSlug = optionalString(v, at);
        else if (keyIs(key, "company_id"))
            companyId = optionalString(v, at);
        else
            skip(v, at);
    });
    // The three others are required all the same, though nothing keeps them.
    text(employeeId, "employee_id");
    PairingClaimResult result;
    result.employeeName = text(employeeName, "employee_name");
    result.apiKey = text(apiKey, "api_key");
    text(appSlug, "app_slug");
    text(companyId, "company_id");
    return result;
}

} // namespace morvel
