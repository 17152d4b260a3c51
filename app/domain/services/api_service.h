#pragma once

#include "app/domain/analyses/month_analyses.h"
#include "app/domain/models/category.h"
#include "app/domain/services/cached.h"
#include "app/domain/services/load_progress.h"
#include "platform/core/http_client.h"

#include <QCoroTask>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <utility>

namespace platform {
class CredentialStore;
class FileCache;
} // namespace platform

namespace tessaro {

class Settings;

// The environment file compiled into the program: the deployment's server addresses.
inline const QString kEnvResource = QStringLiteral(":/.env.prod");

// How much disk the months kept for offline use may take: a year of all three analyses of a large
// fleet (about 20 MB each).
inline constexpr qint64 kMonthCacheBytes = 512LL * 1024 * 1024;

// The bounds of the data server's answers: the settings' max_answer_megabytes when it names one,
// clamped to kAnswerMegabytesRange, else the client's defaults. The window and tessaro-cli both
// take them.
inline constexpr std::pair<qint64, qint64> kAnswerMegabytesRange{1, 65'536};
platform::HttpLimits answerLimits(const Settings& settings);

// The one client of the data server: its base URL, the API key of the activated installation and
// the headers every request carries.
class ApiService {
public:
    static inline const QString kDefaultBaseUrl = QStringLiteral("http://localhost:7005/api");
    static inline const QString kApiKeyKey = QStringLiteral("api_key");

    // With a cache, every month and reference list loaded is kept there as it came (see cachedMonth).
    ApiService(platform::CredentialStore& credentials, Settings& settings, platform::HttpClient& http,
               std::shared_ptr<platform::FileCache> cache = nullptr);

    // Reads the base URL and restores the stored key. A second call is an error.
    QCoro::Task<ApiService*> init();
    bool hasApiKey() const { return m_apiKey.has_value() && !m_apiKey->isEmpty(); }
    QCoro::Task<> setApiKey(QString key);
    // Forgets the key, and the months kept from the server it opened. Answers of requests sent
    // before are no longer kept, whenever they arrive.
    QCoro::Task<> clearApiKey();
    // The same in two steps, so a logout can close what is open in between: the key alone (from
    // this moment nothing answered to an earlier request is kept), then the kept answers.
    QCoro::Task<> forgetApiKey();
    QCoro::Task<> clearKeptAnswers();

    const QString& baseUrl() const { return m_baseUrl; }
    platform::HttpHeaders _headers() const;

    // Each request can be called off: the connection closes, a month is not decoded, and the task
    // ends with platform::CancelledException.
    QCoro::Task<QList<Category>> getCategories(platform::Cancellation cancel = {});
    QCoro::Task<QList<ItemWithCategory>> getItems(platform::Cancellation cancel = {});
    // A month of an analysis; month answers can be tens of megabytes: they are decoded off the
    // interface thread. `progress` hears of the bytes as they arrive and of the decode starting.
    QCoro::Task<MonthData> getMonth(MonthAnalysis analysis, int year, int month,
                                    platform::Cancellation cancel = {}, LoadProgressHandler progress = {});

    // The same month read by `read` instead, for a caller that keeps less than its records: they
    // are then never all made at once.
    QCoro::Task<MonthSummary> getMonthSummary(MonthAnalysis analysis, int year, int month, MonthReader read,
                                              platform::Cancellation cancel = {},
                                              LoadProgressHandler progress = {});

    // A month as it was last loaded from the server, for when the server cannot be reached; nothing
    // when none is kept (or what is kept is unreadable).
    QCoro::Task<std::optional<Cached<MonthData>>> cachedMonth(MonthAnalysis analysis, int year, int month,
                                                              platform::Cancellation cancel = {});
    QCoro::Task<std::optional<Cached<MonthSummary>>> cachedMonthSummary(MonthAnalysis analysis, int year,
                                                                        int month, MonthReader read,
                                                                        platform::Cancellation cancel = {});
    // The reference data as last loaded, for the same use.
    QCoro::Task<std::optional<Cached<QList<Category>>>> cachedCategories(platform::Cancellation cancel = {});
    QCoro::Task<std::optional<Cached<QList<ItemWithCategory>>>>
    cachedItems(platform::Cancellation cancel = {});
    // The name a month is kept under: "monthly-breakdown-by-operator-2025-03.json".
    static QString _cacheKey(const QString& path, int year, int month);

    // An object answer: its JSON text ("{}" for an empty success body), or ApiException.
    static QByteArray _handleResponse(const platform::HttpResponse& response);
    // A list answer: its JSON text, or ApiException carrying the whole body.
    static QByteArray _handleListResponse(const platform::HttpResponse& response);
    // The URL of a request: the base URL, the path and, for a month, "?year=Y&month=M".
    QUrl _url(const QString& path, std::optional<std::pair<int, int>> month = std::nullopt) const;

private:
    QCoro::Task<platform::HttpResponse> _get(QUrl url, platform::Cancellation cancel,
                                             platform::DownloadProgress progress = {});
    // A month's answer made a record by `decode` off the interface thread, and kept once it has.
    template <typename Record>
    QCoro::Task<Record> _getMonth(MonthAnalysis analysis, int year, int month,
                                  std::function<Record(const QByteArray&)> decode,
                                  platform::Cancellation cancel, LoadProgressHandler progress);
    // Keeps an answer for offline use, unless the session it was asked in has ended.
    void _keep(quint64 session, const QString& key, QByteArray json);
    // What the cache keeps under the key, decoded off the interface thread; a damaged entry is
    // dropped and reads as none.
    template <typename Record>
    QCoro::Task<std::optional<Cached<Record>>>
    _readCache(QString key, std::function<Record(const QByteArray&)> decode, platform::Cancellation cancel);

    platform::CredentialStore& m_credentials;
    Settings& m_settings;
    platform::HttpClient& m_http;
    std::shared_ptr<platform::FileCache> m_cache;
    bool m_initialised = false;
    QString m_baseUrl;
    std::optional<QString> m_apiKey;
    quint64 m_session = 0; // counts the keys forgotten
};

} // namespace tessaro
