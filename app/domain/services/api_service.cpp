#include "app/domain/services/api_service.h"

#include "app/domain/services/api_exception.h"
#include "app/domain/services/settings.h"
#include "platform/core/credential_store.h"
#include "platform/core/env_file.h"
#include "platform/core/file_cache.h"
#include "platform/core/off_thread.h"
#include "platform/core/release_aside.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>

namespace tessaro {

ApiService::ApiService(platform::CredentialStore& credentials, Settings& settings, platform::HttpClient& http,
                       std::shared_ptr<platform::FileCache> cache)
    : m_credentials(credentials), m_settings(settings), m_http(http), m_cache(std::move(cache)) {}

QCoro::Task<ApiService*> ApiService::init() {
    if (m_initialised)
        throw platform::Error(QStringLiteral("ApiService is already initialised"));
    m_initialised = true;
    m_baseUrl = platform::EnvSettings::value(QStringLiteral("TESSARO_API_URL")).value_or(kDefaultBaseUrl);

    m_apiKey = co_await m_credentials.read(kApiKeyKey);
    if (!m_apiKey) {
        // Older installations kept the key among the plain preferences: move it to the secure store.
        if (const QString legacy = m_settings.text(Settings::Key::LegacyApiKey); !legacy.isEmpty()) {
            co_await m_credentials.write(kApiKeyKey, legacy);
            m_settings.remove(Settings::Key::LegacyApiKey);
            m_apiKey = legacy;
        }
    }
    co_return this;
}

QCoro::Task<> ApiService::setApiKey(QString key) {
    m_apiKey = key;
    co_await m_credentials.write(kApiKeyKey, key);
}

QCoro::Task<> ApiService::clearApiKey() {
    co_await forgetApiKey();
    co_await clearKeptAnswers();
}

QCoro::Task<> ApiService::forgetApiKey() {
    m_apiKey.reset();
    ++m_session;
    co_await m_credentials.remove(kApiKeyKey);
    m_settings.remove(Settings::Key::LegacyApiKey);
}

QCoro::Task<> ApiService::clearKeptAnswers() {
    // The figures of one installation are not left to the next one activated here.
    if (m_cache) {
        auto clearing = m_cache->clear();
        co_await std::move(clearing);
    }
}

void ApiService::_keep(quint64 session, const QString& key, QByteArray json) {
    if (m_cache && session == m_session)
        m_cache->put(key, std::move(json));
}

platform::HttpHeaders ApiService::_headers() const {
    platform::HttpHeaders headers{{QStringLiteral("Content-Type"), QStringLiteral("application/json")}};
    if (m_apiKey)
        headers.insert(QStringLiteral("Authorization"), QStringLiteral("Bearer ") + *m_apiKey);
    return headers;
}

QUrl ApiService::_url(const QString& path, std::optional<std::pair<int, int>> month) const {
    QString text = m_baseUrl + path;
    if (month)
        text += QStringLiteral("?year=%1&month=%2").arg(month->first).arg(month->second);
    return QUrl(text);
}

QCoro::Task<platform::HttpResponse> ApiService::_get(QUrl url, platform::Cancellation cancel,
                                                     platform::DownloadProgress progress) {
    // The headers are taken now: a key set or cleared meanwhile applies to later requests.
    platform::HttpHeaders headers = _headers();
    co_return co_await m_http.get(std::move(url), std::move(headers), std::move(cancel), std::move(progress));
}

platform::HttpLimits answerLimits(const Settings& settings) {
    platform::HttpLimits limits;
    // Unclamped, a large figure overflowed on its way to bytes.
    if (const std::optional<qint64> megabytes = settings.number(Settings::Key::MaxAnswerMegabytes))
        limits.maxBodyBytes =
            std::clamp(*megabytes, kAnswerMegabytesRange.first, kAnswerMegabytesRange.second) * 1024 * 1024;
    return limits;
}

namespace {

bool isSuccess(int status) {
    return status >= 200 && status <= 299;
}

// The message of an error answer: its "error", else its "message", else "Unknown error", when
// that is a text; the raw body in every other case.
QString errorMessage(const QString& body) {
    const QJsonDocument document = QJsonDocument::fromJson(body.toUtf8());
    if (!document.isObject())
        return body;
    const QJsonObject object = document.object();
    QJsonValue chosen = object.value(QStringLiteral("error"));
    if (chosen.isNull() || chosen.isUndefined())
        chosen = object.value(QStringLiteral("message"));
    if (chosen.isNull() || chosen.isUndefined())
        return QStringLiteral("Unknown error");
    return chosen.isString() ? chosen.toString() : body;
}

} // namespace

QByteArray ApiService::_handleResponse(const platform::HttpResponse& response) {
    if (!isSuccess(response.statusCode))
        throw ApiException(response.statusCode, errorMessage(response.body()));
    QByteArray json = response.utf8();
    if (json.isEmpty())
        json = QByteArrayLiteral("{}");
    return json;
}

QByteArray ApiService::_handleListResponse(const platform::HttpResponse& response) {
    if (!isSuccess(response.statusCode))
        throw ApiException(response.statusCode, response.body());
    return response.utf8();
}

namespace {

const QString kCategoriesKey = QStringLiteral("categories.json");
const QString kItemsKey = QStringLiteral("items.json");
// How long a decode waits for the month it replaces to be freed (a tenth of a second for 200 MB
// of records, unless the machine is very busy); past it the decode goes ahead regardless.
constexpr std::chrono::milliseconds kReleaseWait{2000};

// What a decode does first, on its own thread: nothing when it was called off; otherwise it waits
// until the month it replaces is freed.
void beginDecode(const platform::Cancellation& cancel) {
    cancel.throwIfCancelled();
    platform::waitUntilReleased(kReleaseWait);
}

} // namespace

QCoro::Task<QList<Category>> ApiService::getCategories(platform::Cancellation cancel) {
    const quint64 session = m_session;
    const auto response = co_await _get(_url(QStringLiteral("/enums/categories")), cancel);
    const QByteArray json = _handleListResponse(response);
    QList<Category> categories = Category::listFromJson(json);
    _keep(session, kCategoriesKey, json);
    co_return categories;
}

QCoro::Task<QList<ItemWithCategory>> ApiService::getItems(platform::Cancellation cancel) {
    const quint64 session = m_session;
    const auto response = co_await _get(_url(QStringLiteral("/enums/items")), cancel);
    const QByteArray json = _handleListResponse(response);
    QList<ItemWithCategory> items = ItemWithCategory::listFromJson(json);
    _keep(session, kItemsKey, json);
    co_return items;
}

template <typename Record>
QCoro::Task<std::optional<Cached<Record>>>
ApiService::_readCache(QString key, std::function<Record(const QByteArray&)> decode,
                       platform::Cancellation cancel) {
    if (!m_cache)
        co_return std::nullopt;
    // Named before it is awaited: g++ 12 mishandles temporaries inside a co_await expression.
    auto reading = m_cache->get(key);
    std::optional<platform::FileCache::Entry> entry = co_await std::move(reading);
    cancel.throwIfCancelled();
    if (!entry)
        co_return std::nullopt;
    // The bytes go with the decode and are freed on its thread: giving a copy of hundreds of
    // megabytes back to the system takes the thread that does it tens of milliseconds.
    auto decoding =
        platform::offThread([bytes = std::move(entry->bytes), decode, cancel]() -> std::optional<Record> {
            beginDecode(cancel);
            try {
                return decode(bytes);
            } catch (const platform::Error&) {
                return std::nullopt;
            }
        });
    std::optional<Record> record = co_await std::move(decoding);
    cancel.throwIfCancelled();
    if (!record) {
        m_cache->remove(key); // damaged on the disk: it would fail the same way each time
        co_return std::nullopt;
    }
    co_return Cached<Record>{std::move(*record), entry->savedAt};
}

QCoro::Task<std::optional<Cached<QList<Category>>>>
ApiService::cachedCategories(platform::Cancellation cancel) {
    return _readCache<QList<Category>>(kCategoriesKey, &Category::listFromJson, std::move(cancel));
}

QCoro::Task<std::optional<Cached<QList<ItemWithCategory>>>>
ApiService::cachedItems(platform::Cancellation cancel) {
    return _readCache<QList<ItemWithCategory>>(kItemsKey, &ItemWithCategory::listFromJson, std::move(cancel));
}

QString ApiService::_cacheKey(const QString& path, int year, int month) {
    return QStringLiteral("%1-%2-%3.json")
        .arg(path.section(QLatin1Char('/'), -1))
        .arg(year, 4, 10, QLatin1Char('0'))
        .arg(month, 2, 10, QLatin1Char('0'));
}

template <typename Record>
QCoro::Task<Record> ApiService::_getMonth(MonthAnalysis analysis, int year, int month,
                                          std::function<Record(const QByteArray&)> decode,
                                          platform::Cancellation cancel, LoadProgressHandler progress) {
    const QString path = monthAnalysisInfo(analysis).path.toString();
    const quint64 session = m_session;
    platform::DownloadProgress bytes;
    if (progress)
        bytes = [progress](qint64 received, qint64 total) { progress({received, total, false}); };
    auto response = co_await _get(_url(path, std::pair{year, month}), cancel, std::move(bytes));
    QByteArray json = _handleResponse(response);
    response = {};
    if (progress)
        progress({json.size(), json.size(), true});
    // A month called off before its decode starts skips it; one already decoding is dropped after.
    auto decoding = platform::offThread([json, cancel, decode = std::move(decode)] {
        beginDecode(cancel);
        return decode(json);
    });
    Record record = co_await std::move(decoding);
    // A load called off while it decoded keeps nothing either: its bytes and records go now.
    cancel.throwIfCancelled();
    // Only an answer that decoded is kept: the cache never holds what could not be shown; nor one
    // that arrives after a logout.
    _keep(session, _cacheKey(path, year, month), json);
    // Unmapping hundreds of megabytes holds the thread that does it for milliseconds: unless the
    // cache's writer still holds them, the answer's bytes are freed aside (section_bench watch).
    platform::releaseAside(std::move(json));
    co_return record;
}

QCoro::Task<MonthData> ApiService::getMonth(MonthAnalysis analysis, int year, int month,
                                            platform::Cancellation cancel, LoadProgressHandler progress) {
    const MonthAnalysisInfo& info = monthAnalysisInfo(analysis);
    return _getMonth<MonthData>(
        analysis, year, month,
        [&info, year, month](const QByteArray& json) { return decodeMonth(info, json, year, month); },
        std::move(cancel), std::move(progress));
}

QCoro::Task<MonthSummary> ApiService::getMonthSummary(MonthAnalysis analysis, int year, int month,
                                                      MonthReader read, platform::Cancellation cancel,
                                                      LoadProgressHandler progress) {
    return _getMonth<MonthSummary>(
        analysis, year, month,
        [read = std::move(read), year, month](const QByteArray& json) { return read(json, year, month); },
        std::move(cancel), std::move(progress));
}

QCoro::Task<std::optional<Cached<MonthData>>>
ApiService::cachedMonth(MonthAnalysis analysis, int year, int month, platform::Cancellation cancel) {
    const MonthAnalysisInfo& info = monthAnalysisInfo(analysis);
    return _readCache<MonthData>(
        _cacheKey(info.path.toString(), year, month),
        [&info, year, month](const QByteArray& json) { return decodeMonth(info, json, year, month); },
        std::move(cancel));
}

QCoro::Task<std::optional<Cached<MonthSummary>>>
ApiService::cachedMonthSummary(MonthAnalysis analysis, int year, int month, MonthReader read,
                               platform::Cancellation cancel) {
    return _readCache<MonthSummary>(
        _cacheKey(monthAnalysisInfo(analysis).path.toString(), year, month),
        [read = std::move(read), year, month](const QByteArray& json) { return read(json, year, month); },
        std::move(cancel));
}

} // namespace tessaro
