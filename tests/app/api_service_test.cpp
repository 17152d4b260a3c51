/*
 * Drives ApiService and checks what it leaves behind: the headers it would send, the entries in
 * the credentials store and the plain settings, and the contents of the cache folder. The tests
 * built on Client look at the key alone and need no server, while those built on CachedClient
 * fetch months and lists from a fixture server over HTTP. The key is looked at or changed only
 * after init() has run, because init() is what picks up a stored key, and running it a second time
 * throws.
 */
#include "app/domain/services/api_service.h"
#include "platform/core/env_file.h"
#include "platform/core/file_cache.h"
#include "platform/core/service_registry.h"
#include "tests/support/app_services.h"
#include "tests/support/fixture_server.h"
#include "tests/support/run_sync.h"

#include <QDir>

#include <gtest/gtest.h>

namespace {

using tessaro::ApiService;

// Members are built from top to bottom and destroyed in reverse, so the stores and the HTTP client
// outlive the api they were passed to.
struct Client {
    AppServices services;
    platform::HttpClient http;
    ApiService api{*services.credentials, *services.settings, http};
};

TEST(ApiService, HeadersCarryTheKeyOnlyWhenOneIsPresent) {
    Client c;
    runSync(c.api.init());
    EXPECT_FALSE(c.api.hasApiKey());
    // The whole map is compared, so a header added for requests without a key would fail here too,
    // not just a stray Authorization.
    EXPECT_EQ(c.api._headers(),
              (platform::HttpHeaders{{QStringLiteral("Content-Type"), QStringLiteral("application/json")}}));

    runSync(c.api.setApiKey(QStringLiteral("k-42")));
    EXPECT_TRUE(c.api.hasApiKey());
    EXPECT_EQ(c.api._headers().value(QStringLiteral("Authorization")), QStringLiteral("Bearer k-42"));
    EXPECT_EQ(c.services.credentials->entries().value(QStringLiteral("api_key")), QStringLiteral("k-42"));

    // An empty key counts as none, yet it is still sent as it is.
    runSync(c.api.setApiKey(QString()));
    // The two answers part here: hasApiKey() is false while the header is present, so neither can
    // be worked out from the other.
    EXPECT_FALSE(c.api.hasApiKey());
    EXPECT_EQ(c.api._headers().value(QStringLiteral("Authorization")), QStringLiteral("Bearer "));
}

TEST(ApiService, InitMovesAKeyFromThePlainSettingsToTheSecureStore) {
    Client c;
    // The key is put in the plain settings only, so init() has to find it there and the
    // credentials entry checked below can only be its doing.
    c.services.prefs.setRaw(QStringLiteral("api_key"), QStringLiteral("legacy"));
    runSync(c.api.init());
    EXPECT_TRUE(c.api.hasApiKey());
    EXPECT_EQ(c.services.credentials->entries().value(QStringLiteral("api_key")), QStringLiteral("legacy"));
    // An invalid value means the entry is gone, not that it is left behind empty.
    EXPECT_FALSE(c.services.prefs.raw(QStringLiteral("api_key")).isValid());
    EXPECT_EQ(c.api._headers().value(QStringLiteral("Authorization")), QStringLiteral("Bearer legacy"));
}

TEST(ApiService, ClearApiKeyForgetsItEverywhere) {
    Client c;
    // Both stores start with a key, with different values, so a copy surviving in either place
    // would be noticed.
    runSync(c.services.credentials->write(QStringLiteral("api_key"), QStringLiteral("k")));
    c.services.prefs.setRaw(QStringLiteral("api_key"), QStringLiteral("stale"));
    runSync(c.api.init());
    runSync(c.api.clearApiKey());
    EXPECT_FALSE(c.api.hasApiKey());
    EXPECT_FALSE(c.services.credentials->entries().contains(QStringLiteral("api_key")));
    EXPECT_FALSE(c.services.prefs.raw(QStringLiteral("api_key")).isValid());
    // Absence is what counts: after setApiKey() with an empty key the header stays as a bare
    // "Bearer ", after a clear it must not exist.
    EXPECT_FALSE(c.api._headers().contains(QStringLiteral("Authorization")));
}

TEST(ApiService, InitTwiceIsAnError) {
    Client c;
    runSync(c.api.init());
    EXPECT_THROW(runSync(c.api.init()), platform::Error);
}

} // namespace

namespace {

// A logout while months and lists are still arriving: what arrives afterwards is shown to
// nobody and kept nowhere, so the cache is empty once the writes have settled.
// A client of a fixture server, with a key and the months kept on this computer.
struct CachedClient {
    AppServices services;
    // The test holds the very cache that api writes to, so it can wait for its writes and look
    // into its folder.
    std::shared_ptr<platform::FileCache> cache =
        platform::ServiceRegistry::instance().share<platform::FileCache>();
    platform::HttpClient http;
    ApiService api{*services.credentials, *services.settings, http, cache};
    // The address and the key are put in place before init(), which reads the stored key.
    explicit CachedClient(const FixtureServer& server) {
        platform::EnvSettings::set(
            {{QStringLiteral("TESSARO_API_URL"), server.baseUrl() + QStringLiteral("/api")}});
        runSync(services.credentials->write(QStringLiteral("api_key"), QStringLiteral("k")));
        runSync(api.init());
    }
};

TEST(ApiService, AnswersArrivingAfterALogoutAreNotKept) {
    FixtureServer server;
    // Year and month match the request below; an answer for another month would be refused and
    // never reach the cache.
    const QByteArray month = R"({"year":2025,"month":3,"totals":[],"weeks":[]})";
    // The 300 holds the answer back for that many milliseconds, long enough for the logout below
    // to come first.
    server.script(QStringLiteral("GET"), QStringLiteral("/api/results/monthly-breakdown"),
                  {200, month, "application/json", 300});
    server.script(QStringLiteral("GET"), QStringLiteral("/api/enums/items"),
                  {200, "[]", "application/json", 300});
    CachedClient client(server);
    ApiService& api = client.api;
    const auto& cache = client.cache;

    // Kept while the session lasts.
    std::get<tessaro::MonthlyBreakdown>(runSync(api.getMonth(tessaro::MonthAnalysis::Consumption, 2025, 3)));
    // Writes go on in the background, so the folder is looked at only after they settle. Finding
    // it filled here shows that the later emptiness comes from the logout.
    cache->waitForDone();
    ASSERT_FALSE(QDir(cache->folder()).isEmpty());

    // Both calls are started but not awaited, so clearApiKey() runs while they are unfinished.
    auto loading = api.getMonth(tessaro::MonthAnalysis::Consumption, 2025, 3);
    auto listing = api.getItems();
    runSync(api.clearApiKey());
    // The month kept earlier is gone as soon as the clear is done; the check at the end is the one
    // that catches a late write.
    EXPECT_TRUE(QDir(cache->folder()).isEmpty());
    runSync(std::move(loading)); // the answer still comes, to whoever asked
    runSync(std::move(listing));
    cache->waitForDone();
    EXPECT_TRUE(QDir(cache->folder()).isEmpty())
        << QDir(cache->folder()).entryList().join(u' ').toStdString();
}

// What the data server sends must be the month asked for, and its error texts are said in a
// kilobyte at most, over real HTTP.
TEST(ApiService, AnotherMonthsAnswerIsRefusedUnkeptAndErrorTextsAreBounded) {
    FixtureServer server;
    CachedClient client(server);
    ApiService& api = client.api;
    const auto& cache = client.cache;
    // Turns the outcome into text, so that an unexpected success shows up as "loaded" in the
    // failed comparison.
    const auto failure = [&](tessaro::MonthAnalysis analysis) -> QString {
        try {
            runSync(api.getMonth(analysis, 2025, 3));
        } catch (const platform::Error& error) {
            return error.toString();
        }
        return QStringLiteral("loaded");
    };

    FixtureServer::Answer december{200, R"({"year":1999,"month":12,"totals":[],"weeks":[]})"};
    december.monthAsked = false;
    server.script(QStringLiteral("GET"), QStringLiteral("/api/results/monthly-breakdown"), december);
    // Months are written with two digits, so the 3 asked for reads 2025-03.
    EXPECT_EQ(failure(tessaro::MonthAnalysis::Consumption),
              QStringLiteral("year, month: the answer is for 1999-12, not 2025-03 as asked"));
    // Here the year agrees and only the month differs, in the other answer shape with items in
    // place of totals and weeks.
    FixtureServer::Answer april{200, R"({"year":2025,"month":4,"items":[]})"};
    april.monthAsked = false;
    server.script(QStringLiteral("GET"), QStringLiteral("/api/results/monthly-breakdown-by-operator"), april);
    EXPECT_EQ(failure(tessaro::MonthAnalysis::ByOperator),
              QStringLiteral("year, month: the answer is for 2025-04, not 2025-03 as asked"));
    cache->waitForDone();
    EXPECT_TRUE(QDir(cache->folder()).isEmpty()) << "nothing of another month is kept";

    // A 500 with 20 MB of text, whether JSON or not: its start, cut. (Not a JSON type, which the
    // fixture would compress for a while.)
    QByteArray huge(20 << 20, 'x');
    // The first 20 bytes of the JSON body are {"error":" and ten x, so the message is expected to
    // quote the body as sent, not the field inside it.
    for (const QByteArray& body : {huge, "{\"error\":\"" + huge + "\"}"}) {
        server.script(QStringLiteral("GET"), QStringLiteral("/api/results/monthly-breakdown"),
                      {500, body, "application/octet-stream"});
        const QString said = failure(tessaro::MonthAnalysis::Consumption);
        EXPECT_TRUE(
            said.startsWith(QStringLiteral("ApiException: 500 - ") + QString::fromLatin1(body.left(20))))
            << said.left(80).toStdString();
        EXPECT_TRUE(said.endsWith(QStringLiteral("…"))) << said.right(80).toStdString();
        // The prefix "ApiException: 500 - " takes 20 characters and the ellipsis one, which leaves
        // nine to spare in the 30.
        EXPECT_LE(said.size(), platform::kShownMessageChars + 30);
    }
}

} // namespace
