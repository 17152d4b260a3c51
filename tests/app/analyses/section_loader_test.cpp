#include "app/domain/analyses/section_loader.h"
#include "app/domain/services/api_service.h"
#include "platform/core/env_file.h"
#include "platform/core/release_aside.h"
#include "tests/support/app_services.h"
#include "tests/support/fixture_server.h"
#include "tests/support/run_sync.h"
#include "tests/support/wait.h"

#include <QDir>

#include <atomic>
#include <thread>

#include <gtest/gtest.h>

namespace {

using namespace tessaro;

const QString kMonthPath = QStringLiteral("/api/results/monthly-breakdown-by-machine-type");
const QByteArray kMarch = R"({"year":2025,"month":3,"items":[{"item_name":"Milk","quantity":2,"unit":"kg",
  "visit_count":4,"machine_types":[]}]})";
const QByteArray kFebruary = R"({"year":2025,"month":2,"items":[{"item_name":"Milk","quantity":1,"unit":"kg",
  "visit_count":2,"machine_types":[]}]})";
const QByteArray kItems = R"([{"item_id":"1","name":"Milk","category_id":"dairy"}])";
const QByteArray kCategories = R"([{"category_id":"dairy","category_name":"Dairy"}])";
const QByteArray kEmpty = R"({"year":2025,"month":3,"items":[]})";

// A loader of the machine-type analysis against a scripted data server, with the client, the kept
// copies and every state it published. No widget anywhere.
struct Loader {
    FixtureServer server;
    AppServices services;
    std::shared_ptr<platform::FileCache> cache =
        platform::ServiceRegistry::instance().share<platform::FileCache>();
    platform::HttpClient http;
    std::unique_ptr<ApiService> api;
    std::unique_ptr<SectionLoader> loader;
    QList<MonthState> published;
    int referenceChanges = 0;
    int comparisons = 0;

    Loader() {
        platform::EnvSettings::set(
            {{QStringLiteral("TESSARO_API_URL"), server.baseUrl() + QStringLiteral("/api")}});
        runSync(services.credentials->write(QStringLiteral("api_key"), QStringLiteral("k-1")));
        api = std::make_unique<ApiService>(*services.credentials, *services.settings, http, cache);
        runSync(api->init());
        reference(200, kItems, kCategories);
        loader = std::make_unique<SectionLoader>(MonthAnalysis::ByMachineType, *api);
        QObject::connect(loader.get(), &SectionLoader::stateChanged,
                         [this] { published.append(loader->state()); });
        QObject::connect(loader.get(), &SectionLoader::referenceChanged, [this] { ++referenceChanges; });
        QObject::connect(loader.get(), &SectionLoader::comparisonChanged, [this] { ++comparisons; });
    }
    void reference(int status, QByteArray items, QByteArray categories) {
        server.script(QStringLiteral("GET"), QStringLiteral("/api/enums/items"), {status, std::move(items)});
        server.script(QStringLiteral("GET"), QStringLiteral("/api/enums/categories"),
                      {status, std::move(categories)});
    }
    void month(FixtureServer::Answer answer) {
        server.script(QStringLiteral("GET"), kMonthPath, std::move(answer));
    }
    template <typename State>
    bool waitFor() {
        return waitUntil([&] { return std::holds_alternative<State>(loader->state()); });
    }
    qsizetype asked(const QString& path) const {
        return server.requestsTo(QStringLiteral("GET"), path).size();
    }
};

// March's sample says 2 kg, February's 1 kg.
double quantityOf(const MonthData& month) {
    return std::get<MonthlyMachineBreakdown>(month).items.value(0).quantity;
}

qsizetype itemsOf(const MonthState& state) {
    const auto* content = std::get_if<monthState::Content>(&state);
    return content ? std::get<MonthlyMachineBreakdown>(*content->month).items.size() : -1;
}

// Each answer of the month's request and the state it ends in, from Loading.
TEST(SectionLoader, EachAnswerEndsInItsState) {
    struct Case {
        const char* name;
        FixtureServer::Answer answer;
        int stateIndex; // in MonthState
        bool withMonth;
        std::optional<LoadError::Kind> failure;
    };
    const Case cases[] = {
        {"a month with ingredients", {200, kMarch}, 3, true, std::nullopt},
        {"a month without ingredients", {200, kEmpty}, 2, true, std::nullopt},
        {"no month at all (404)", {404, R"({"detail":"no data"})"}, 2, false, std::nullopt},
        {"a server error", {500, R"({"detail":"boom"})"}, 1, false, LoadError::Kind::Api},
        {"an answer that is not the record", {200, R"({"year":"x"})"}, 1, false, LoadError::Kind::Decoding},
        {"a gateway that cannot reach the server, nothing kept",
         {503, "down"},
         1,
         false,
         LoadError::Kind::Api},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Loader l;
        l.month(c.answer);
        l.loader->load(2025, 3);
        ASSERT_TRUE(std::holds_alternative<monthState::Loading>(l.loader->state()));
        ASSERT_TRUE(waitUntil([&] { return l.published.size() == 2; }));
        const MonthState& state = l.loader->state();
        EXPECT_EQ(state.index(), std::size_t(c.stateIndex));
        EXPECT_EQ(l.loader->year(), 2025);
        EXPECT_EQ(l.loader->month(), 3);
        EXPECT_FALSE(l.loader->offlineSince().has_value());
        if (const auto* empty = std::get_if<monthState::NoData>(&state)) {
            EXPECT_EQ(empty->month != nullptr, c.withMonth);
        }
        if (const auto* failed = std::get_if<monthState::Failed>(&state)) {
            EXPECT_EQ(failed->error.kind, *c.failure);
        }
        // The reference lists came beside the month, both or neither.
        ASSERT_TRUE(waitUntil([&] { return l.referenceChanges == 1; }));
        EXPECT_EQ(l.loader->reference().itemsByName.value(QStringLiteral("Milk")).categoryId,
                  QStringLiteral("dairy"));
        EXPECT_EQ(l.loader->reference().categories.size(), 1);
    }
}

TEST(SectionLoader, TheServerOutOfReachShowsTheKeptMonthAndLists) {
    Loader l;
    l.month({200, kMarch});
    l.loader->load(2025, 3);
    ASSERT_TRUE(l.waitFor<monthState::Content>());
    ASSERT_TRUE(waitUntil([&] { return l.referenceChanges == 1; }));
    l.cache->waitForDone();

    // A fresh loader while a proxy says the server is gone: the month and the lists as kept.
    Loader* same = &l;
    same->loader = std::make_unique<SectionLoader>(MonthAnalysis::ByMachineType, *l.api);
    int references = 0;
    QObject::connect(l.loader.get(), &SectionLoader::referenceChanged, [&] { ++references; });
    l.month({502, "bad gateway"});
    l.reference(503, "down", "down");
    l.loader->load(2025, 3);
    ASSERT_TRUE(l.waitFor<monthState::Content>());
    EXPECT_EQ(itemsOf(l.loader->state()), 1);
    ASSERT_TRUE(l.loader->offlineSince().has_value());
    EXPECT_LE(l.loader->offlineSince()->secsTo(QDateTime::currentDateTime()), 60);
    ASSERT_TRUE(waitUntil([&] { return references == 1; }));
    EXPECT_EQ(l.loader->reference().categories.value(0).categoryName, QStringLiteral("Dairy"));

    // Another month was never kept: the failure itself.
    l.loader->load(2025, 4);
    ASSERT_TRUE(l.waitFor<monthState::Failed>());
    EXPECT_TRUE(std::get<monthState::Failed>(l.loader->state()).error.isConnectionError());
}

TEST(SectionLoader, ReferenceListsThatFailAreAskedForAgainWithTheNextLoad) {
    Loader l;
    l.reference(500, "[]", "[]");
    l.month({200, kMarch});
    l.loader->load(2025, 3);
    ASSERT_TRUE(l.waitFor<monthState::Content>());
    ASSERT_TRUE(waitUntil([&] { return l.asked(QStringLiteral("/api/enums/categories")) == 1; }));
    // The failure taken in, not only sent: a load while the lists are on their way does not ask again.
    ASSERT_TRUE(waitUntil([&] { return !l.loader->isLoadingReference(); }));
    EXPECT_EQ(l.referenceChanges, 0);
    l.reference(200, kItems, kCategories);
    l.loader->load(2025, 3);
    ASSERT_TRUE(waitUntil([&] { return l.referenceChanges == 1 && l.published.size() == 4; }));
    EXPECT_EQ(l.asked(QStringLiteral("/api/enums/items")), 2);
    // Once they came, they are not asked for again.
    l.loader->load(2025, 3);
    ASSERT_TRUE(waitUntil([&] { return l.published.size() == 6; })) << l.published.size();
    EXPECT_EQ(l.asked(QStringLiteral("/api/enums/items")), 2);
}

TEST(SectionLoader, OnlyTheLatestLoadIsApplied) {
    Loader l;
    l.server.scriptSequence(QStringLiteral("GET"), kMonthPath,
                            {{200, kFebruary, "application/json", 400}, {200, kMarch}});
    l.loader->load(2025, 2); // slow
    ASSERT_TRUE(waitUntil([&] { return l.asked(kMonthPath) == 1; }));
    l.loader->load(2025, 3); // fast: wins
    ASSERT_TRUE(l.waitFor<monthState::Content>());
    EXPECT_EQ(quantityOf(*std::get<monthState::Content>(l.loader->state()).month), 2);
    // A third load, answered after the slow one would have been: the slow one never showed.
    l.loader->load(2025, 3);
    ASSERT_TRUE(waitUntil([&] { return l.asked(kMonthPath) == 3 && l.published.size() == 5; }));
    for (const MonthState& state : l.published)
        if (const auto* content = std::get_if<monthState::Content>(&state)) {
            EXPECT_EQ(quantityOf(*content->month), 2);
        }
    EXPECT_EQ(l.loader->month(), 3);
}

// A logout while the month is on its way: the loader is called off and the key forgotten; the
// answer is neither shown nor kept.
TEST(SectionLoader, ALogoutWithALoadInFlightAppliesAndKeepsNothing) {
    Loader l;
    l.month({200, kMarch, "application/json", 300});
    l.loader->load(2025, 3);
    ASSERT_TRUE(waitUntil([&] { return l.asked(kMonthPath) == 1; }));
    l.loader->cancel();
    runSync(l.api->clearApiKey());
    // The server answers after its delay; a load of another analysis meanwhile shows the client
    // went on working, and nothing of the first reached the loader or the disk.
    SectionLoader other(MonthAnalysis::Consumption, *l.api);
    l.server.script(QStringLiteral("GET"), QStringLiteral("/api/results/monthly-breakdown"),
                    {404, "{}", "application/json", 400});
    other.load(2025, 3);
    ASSERT_TRUE(waitUntil([&] { return std::holds_alternative<monthState::NoData>(other.state()); }));
    l.cache->waitForDone();
    EXPECT_EQ(l.published.size(), 1) << "only Loading";
    EXPECT_TRUE(std::holds_alternative<monthState::Loading>(l.loader->state()));
    // (The other loader's lists, asked for after the logout, may be kept: they are no month.)
    const QStringList kept = QDir(l.cache->folder()).entryList(QDir::Files);
    EXPECT_TRUE(kept.filter(QStringLiteral("monthly-breakdown")).isEmpty()) << kept.join(u' ').toStdString();
}

TEST(SectionLoader, TheMonthBeforeComesWhenAskedAndALoadCallsItOff) {
    Loader l;
    l.month({200, kMarch});
    l.loader->load(2025, 3);
    ASSERT_TRUE(l.waitFor<monthState::Content>());
    EXPECT_FALSE(l.loader->isCompared());
    l.month({200, kFebruary});
    l.loader->loadPreviousMonth();
    ASSERT_TRUE(waitUntil([&] { return l.comparisons == 1; }));
    EXPECT_TRUE(l.loader->isCompared());
    ASSERT_NE(l.loader->previousMonth(), nullptr);
    EXPECT_EQ(quantityOf(*l.loader->previousMonth()), 1);
    EXPECT_TRUE(l.server.requestsTo(QStringLiteral("GET"), kMonthPath).last().target.contains(u"month=2"));

    // The month before fails: compared, with nothing to compare with.
    l.month({500, "{}"});
    l.loader->loadPreviousMonth();
    ASSERT_TRUE(waitUntil([&] { return l.comparisons == 2; }));
    EXPECT_TRUE(l.loader->isCompared());
    EXPECT_EQ(l.loader->previousMonth(), nullptr);

    // A new load while the month before is on its way: it is never applied.
    l.month({200, kFebruary, "application/json", 300});
    l.loader->loadPreviousMonth();
    ASSERT_TRUE(waitUntil([&] { return l.asked(kMonthPath) == 4; })) << "the month before is asked for";
    l.month({200, kMarch});
    l.loader->load(2025, 3);
    ASSERT_TRUE(l.waitFor<monthState::Content>());
    ASSERT_TRUE(waitUntil([&] { return l.asked(kMonthPath) == 5; }));
    l.month({200, kMarch});
    l.loader->load(2025, 3); // answered after the cancelled one would have been
    ASSERT_TRUE(waitUntil([&] { return l.asked(kMonthPath) == 6 && l.published.size() == 6; }));
    EXPECT_EQ(l.comparisons, 2);
    EXPECT_FALSE(l.loader->isCompared());
    EXPECT_EQ(l.loader->previousMonth(), nullptr);
}

} // namespace

namespace {

// March's month padded with spaces to about 80 KB, so that it comes in pieces.
QByteArray paddedMarch() {
    return kMarch + QByteArray(80'000, ' ');
}

// A month sent in pieces: its bytes as they come, up to the size announced, then its decoding.
TEST(SectionLoader, ProgressTellsTheBytesAsTheyComeThenTheDecoding) {
    Loader l;
    const QByteArray body = paddedMarch();
    l.month({200, body, "application/json", 0, 20});
    QList<LoadProgress> heard;
    QObject::connect(l.loader.get(), &SectionLoader::progressed,
                     [&](const LoadProgress& progress) { heard.append(progress); });
    l.loader->load(2025, 3);
    ASSERT_TRUE(waitUntil([&] { return l.published.size() == 2; }));
    ASSERT_TRUE(std::holds_alternative<monthState::Content>(l.loader->state()));
    ASSERT_GE(heard.size(), 3) << "several pieces, then the decoding";
    for (qsizetype i = 0; i + 1 < heard.size(); ++i) {
        EXPECT_FALSE(heard[i].decoding);
        EXPECT_EQ(heard[i].total, body.size());
        EXPECT_GT(heard[i].received, 0);
        if (i > 0) {
            EXPECT_GE(heard[i].received, heard[i - 1].received);
        }
    }
    EXPECT_EQ(heard[heard.size() - 2].received, body.size());
    EXPECT_TRUE(heard.last().decoding);
}

// Called off while its bytes come: the connection closes, nothing is decoded, applied or kept.
TEST(SectionLoader, ALoadCalledOffClosesItsConnectionAndKeepsNothing) {
    Loader l;
    l.month({200, paddedMarch(), "application/json", 0, 100});
    QList<LoadProgress> heard;
    QObject::connect(l.loader.get(), &SectionLoader::progressed,
                     [&](const LoadProgress& progress) { heard.append(progress); });
    l.loader->load(2025, 3);
    ASSERT_TRUE(waitUntil([&] { return !heard.isEmpty(); }));
    l.loader->cancel();
    ASSERT_TRUE(waitUntil([&] { return l.server.abandoned() == 1; }))
        << "the server saw the connection close";
    settle();
    EXPECT_EQ(l.published.size(), 1) << "only Loading was ever published";
    EXPECT_TRUE(std::none_of(heard.begin(), heard.end(), [](const LoadProgress& p) { return p.decoding; }));
    l.cache->waitForDone();
    const QStringList kept = QDir(l.cache->folder()).entryList(QDir::Files);
    EXPECT_TRUE(kept.filter(QStringLiteral("monthly-breakdown")).isEmpty()) << kept.join(u' ').toStdString();
}

// A section that goes (a switch to another) hands its months aside: a large one freed on the
// window's thread would hold it up for a tenth of a second.
TEST(SectionLoader, ItsMonthsAreFreedAsideWhenItGoes) {
    Loader l;
    l.month({200, kMarch});
    l.loader->load(2025, 3);
    ASSERT_TRUE(l.waitFor<monthState::Content>());
    l.month({200, kFebruary});
    l.loader->loadPreviousMonth();
    ASSERT_TRUE(waitUntil([&] { return l.comparisons == 1; }));
    const std::weak_ptr<const MonthData> shown = std::get<monthState::Content>(l.loader->state()).month;
    const std::weak_ptr<const MonthData> before = l.loader->previousMonth();
    l.published.clear();

    // The freeing thread is kept busy until the loader has gone.
    std::atomic<bool> letGo = false;
    platform::releaseAside(std::shared_ptr<int>(new int(1), [&](int* p) {
        while (!letGo)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        delete p;
    }));
    l.loader.reset();
    EXPECT_FALSE(shown.expired()) << "freed on the window's thread";
    EXPECT_FALSE(before.expired()) << "freed on the window's thread";
    letGo = true;
    ASSERT_TRUE(platform::waitUntilReleased(std::chrono::seconds(5)));
    EXPECT_TRUE(shown.expired());
    EXPECT_TRUE(before.expired());
}

} // namespace
