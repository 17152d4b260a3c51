/*
 * Checks what the API client sends and how it turns answers into values or exceptions. The status
 * and body rules are tested by handing built responses straight to its static handlers; the rest
 * goes over HTTP to a local fixture server. There a test scripts an answer for a path, runs the
 * asynchronous call to its end with runSync, then looks at the result, the exception or the
 * request the server recorded. The base URL travels through the static EnvSettings, so each client
 * is set up in the same order: settings first, then init().
 */
#include "app/domain/services/api_exception.h"
#include "app/domain/services/api_service.h"
#include "tests/support/app_services.h"
#include "tests/support/fixture_server.h"
#include "tests/support/run_sync.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

using tessaro::ApiException;
using tessaro::ApiService;

// A client whose base URL is the fixture server's "/api".
struct Wire {
    // The order of these members matters: they are built from top to bottom and destroyed in
    // reverse, and api is constructed from services and http, so it must stay last.
    FixtureServer server;
    AppServices services;
    platform::HttpClient http;
    ApiService api{*services.credentials, *services.settings, http};

    // std::nullopt leaves the credentials without an entry, which differs from storing an empty
    // key.
    explicit Wire(std::optional<QString> key = QStringLiteral("k-1")) {
        platform::EnvSettings::set(
            {{QStringLiteral("TESSARO_API_URL"), server.baseUrl() + QStringLiteral("/api")}});
        if (key)
            runSync(services.credentials->write(QStringLiteral("api_key"), *key));
        runSync(api.init());
    }
    // The path is given without its query: an answer for "/api/results/monthly-breakdown" also
    // serves "?year=2025&month=3". Scripting a path again changes what the next request to it
    // gets.
    void answer(const char* path, int status, QByteArray body, QByteArray type = "application/json") {
        server.script(QStringLiteral("GET"), QString::fromUtf8(path),
                      {status, std::move(body), std::move(type)});
    }
};

struct MessageCase {
    int status;
    const char* body;
    const char* message;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// MessageCase; without it a failing case would be printed as raw bytes.
void PrintTo(const MessageCase& c, std::ostream* os) {
    *os << c.status << " " << c.body;
}

class ErrorMessage : public ::testing::TestWithParam<MessageCase> {};

TEST_P(ErrorMessage, ChosenFromTheBody) {
    const MessageCase& c = GetParam();
    platform::HttpResponse response{c.status, {}, QByteArray(c.body)};
    try {
        ApiService::_handleResponse(response);
        // FAIL() also returns from the test. An exception of another type isn't caught below and
        // fails the test too.
        FAIL() << "no error";
    } catch (const ApiException& error) {
        EXPECT_EQ(error.statusCode(), c.status);
        EXPECT_EQ(error.message(), QString::fromUtf8(c.message));
        EXPECT_EQ(error.toString(),
                  QStringLiteral("ApiException: %1 - %2").arg(c.status).arg(QString::fromUtf8(c.message)));
    }
}

// A text under "error" or "message" becomes the message, and a null counts as absent, so
// {"error":null,"message":"Try later"} gives "Try later". An object with neither gives "Unknown
// error", while a body of another shape, such as an array, HTML or the number 42 under "error", is
// quoted whole. An empty body stays an empty message. The statuses 199 and 300 sit just outside
// the range of success.
INSTANTIATE_TEST_SUITE_P(
    Bodies, ErrorMessage,
    ::testing::Values(MessageCase{404, R"({"error":"No data for 2025-03"})", "No data for 2025-03"},
                      MessageCase{500, R"({"message":"Database down"})", "Database down"},
                      MessageCase{500, "{}", "Unknown error"},
                      MessageCase{500, R"({"error":42})", R"({"error":42})"},
                      MessageCase{500, "<html><body>Bad gateway</body></html>",
                                  "<html><body>Bad gateway</body></html>"},
                      MessageCase{500, R"({"error":null,"message":"Try later"})", "Try later"},
                      MessageCase{500, R"({"error":null,"message":null})", "Unknown error"},
                      MessageCase{500, R"(["error"])", R"(["error"])"}, MessageCase{199, "", ""},
                      MessageCase{300, R"({"error":"moved"})", "moved"}));

TEST(ApiResponse, SuccessIsTwoHundredToTwoNinetyNine) {
    EXPECT_EQ(ApiService::_handleResponse({299, {}, QByteArray(R"({"a":1})")}), QByteArray(R"({"a":1})"));
    // An empty success becomes an empty object here, but the list handler below passes it on as it
    // is.
    EXPECT_EQ(ApiService::_handleResponse({204, {}, QByteArray()}), QByteArray("{}"));
    EXPECT_EQ(ApiService::_handleListResponse({200, {}, QByteArray()}), QByteArray());
    EXPECT_THROW(ApiService::_handleListResponse({300, {}, QByteArray("[]")}), ApiException);
}

TEST(ApiRequests, MonthRequestsCarryTheHeadersAndThePlainQuery) {
    Wire wire;
    wire.answer("/api/results/monthly-breakdown", 200,
                R"({"year":2025,"month":3,"totals":[{"item_name":"Milk","quantity":2}]})");
    // getMonth returns a variant; std::get throws if the analysis asked for yields another kind of
    // breakdown.
    const auto tally = std::get<tessaro::MonthlyBreakdown>(
        runSync(wire.api.getMonth(tessaro::MonthAnalysis::Consumption, 2025, 3)));
    ASSERT_EQ(tally.totals.size(), 1);
    EXPECT_EQ(tally.totals[0].quantity, 2.0);

    // value(0) gives a default request if none was recorded, so the checks below fail instead of
    // reading past the end.
    const auto request = wire.server.requests().value(0);
    EXPECT_EQ(request.method, QStringLiteral("GET"));
    // The month goes out without a leading zero: 3, not 03.
    EXPECT_EQ(request.target, QStringLiteral("/api/results/monthly-breakdown?year=2025&month=3"));
    EXPECT_EQ(request.headers.value(QStringLiteral("authorization")), QStringLiteral("Bearer k-1"));
    EXPECT_EQ(request.headers.value(QStringLiteral("content-type")), QStringLiteral("application/json"));
}

TEST(ApiRequests, WithoutAKeyOnlyTheContentTypeIsSent) {
    Wire wire(std::nullopt);
    wire.answer("/api/enums/categories", 200, "[]");
    EXPECT_TRUE(runSync(wire.api.getCategories()).isEmpty());
    const auto request = wire.server.requests().value(0);
    EXPECT_EQ(request.target, QStringLiteral("/api/enums/categories"));
    // The header must be missing altogether, not sent as "Bearer" with nothing after it.
    EXPECT_FALSE(request.headers.contains(QStringLiteral("authorization")));
    EXPECT_EQ(request.headers.value(QStringLiteral("content-type")), QStringLiteral("application/json"));
}

TEST(ApiRequests, EmptyBodiesAndNotFoundOnBothKindsOfAnswer) {
    Wire wire;
    // An empty month answer is {} and lacks "year".
    wire.answer("/api/results/monthly-breakdown-by-machine-type", 204, "");
    EXPECT_THROW(std::get<tessaro::MonthlyMachineBreakdown>(
                     runSync(wire.api.getMonth(tessaro::MonthAnalysis::ByMachineType, 2025, 12))),
                 platform::DecodingException);
    // An empty list answer is not JSON; "null" is an empty list.
    wire.answer("/api/enums/categories", 200, "");
    EXPECT_THROW(runSync(wire.api.getCategories()), platform::DecodingException);
    wire.answer("/api/enums/categories", 200, "null");
    EXPECT_TRUE(runSync(wire.api.getCategories()).isEmpty());

    // One body for both kinds of endpoint, so that the two messages below differ only by the
    // handler that read it.
    const QByteArray notFound = R"({"error":"No data for this month"})";
    wire.answer("/api/results/monthly-breakdown-by-operator", 404, notFound);
    wire.answer("/api/enums/items", 404, notFound);
    try {
        // The exception leaves through runSync, before std::get has a value to unpack.
        std::get<tessaro::MonthlyOperatorBreakdown>(
            runSync(wire.api.getMonth(tessaro::MonthAnalysis::ByOperator, 2024, 1)));
        FAIL() << "no error";
    } catch (const ApiException& error) {
        EXPECT_EQ(error.statusCode(), 404);
        EXPECT_EQ(error.message(), QStringLiteral("No data for this month"));
    }
    try {
        runSync(wire.api.getItems());
        FAIL() << "no error";
    } catch (const ApiException& error) {
        EXPECT_EQ(error.statusCode(), 404);
        EXPECT_EQ(error.message(), QString::fromUtf8(notFound)); // list answers keep the whole body
    }
}

TEST(ApiRequests, DecodingErrorsOfMonthAnswersComeBackWithTheirPath) {
    Wire wire;
    // The fraction 1.5 breaks an integer field inside a list, so the expected path needs both the
    // index and the field name.
    wire.answer("/api/results/monthly-breakdown-by-operator", 200,
                R"({"year":2025,"month":3,"items":[{"item_name":"Milk","visit_count":1.5}]})");
    try {
        std::get<tessaro::MonthlyOperatorBreakdown>(
            runSync(wire.api.getMonth(tessaro::MonthAnalysis::ByOperator, 2025, 3)));
        FAIL() << "no error";
    } catch (const platform::DecodingException& error) {
        EXPECT_EQ(error.toString(), QStringLiteral("items[0].visit_count: expected an integer, got 1.5"));
    }
    // "Lait" has the same bytes in Latin-1 and UTF-8, so this shows that a month answer naming
    // another charset is still read, not that its letters are converted.
    wire.answer("/api/results/monthly-breakdown-by-operator", 200,
                R"({"year":2025,"month":3,"items":[{"item_name":"Lait"}]})",
                "application/json; charset=iso-8859-1");
    EXPECT_EQ(std::get<tessaro::MonthlyOperatorBreakdown>(
                  runSync(wire.api.getMonth(tessaro::MonthAnalysis::ByOperator, 2025, 3)))
                  .items.value(0)
                  .itemName,
              QStringLiteral("Lait"));
}

TEST(ApiRequests, ABodyInAnotherCharsetIsDecodedByIt) {
    Wire wire;
    // In Latin-1 "è" is the single byte 0xE8, which followed by "m" is not valid UTF-8; the name
    // comes out right only if the charset of the header is used.
    wire.answer("/api/enums/items", 200, QStringLiteral(R"([{"item_id":"1","name":"Crème"}])").toLatin1(),
                "application/json; charset=ISO-8859-1");
    EXPECT_EQ(runSync(wire.api.getItems()).value(0).name, QStringLiteral("Crème"));
}

TEST(ApiRequests, ARefusedConnectionReachesTheCallerUnchanged) {
    AppServices services;
    platform::HttpClient http;
    // Wire would point the client at a running server, so the parts are set up by hand here, with
    // a loopback port on which normally nothing listens.
    platform::EnvSettings::set(
        {{QStringLiteral("TESSARO_API_URL"), QStringLiteral("http://127.0.0.1:1/api")}});
    ApiService api(*services.credentials, *services.settings, http);
    runSync(api.init());
    // With no HTTP status to report, the failure keeps the transport's own type and isn't wrapped
    // in an ApiException.
    EXPECT_THROW(std::get<tessaro::MonthlyBreakdown>(
                     runSync(api.getMonth(tessaro::MonthAnalysis::Consumption, 2025, 3))),
                 platform::TransportException);
}

} // namespace
