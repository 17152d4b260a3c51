#pragma once

#include "app/domain/models/category.h"
#include "app/domain/models/machine_breakdown.h"
#include "app/domain/models/monthly_breakdown.h"
#include "app/domain/models/operator_breakdown.h"
#include "platform/core/http_client.h"

#include <QCoroTask>
#include <QString>

#include <optional>

namespace platform {
class CredentialStore;
class PreferenceStore;
} // namespace platform

namespace tessaro {

// The environment file compiled into the program: the deployment's server addresses.
inline const QString kEnvResource = QStringLiteral(":/.env.prod");

// The one client of the data server: its base URL, the API key of the activated installation and
// the headers every request carries.
class ApiService {
public:
    static inline const QString kDefaultBaseUrl = QStringLiteral("http://localhost:7005/api");
    static inline const QString kApiKeyKey = QStringLiteral("api_key");

    ApiService(platform::CredentialStore& credentials, platform::PreferenceStore& preferences,
               platform::HttpClient& http);

    // Reads the base URL and restores the stored key. A second call is an error.
    QCoro::Task<ApiService*> init();
    bool hasApiKey() const { return m_apiKey.has_value() && !m_apiKey->isEmpty(); }
    QCoro::Task<> setApiKey(QString key);
    QCoro::Task<> clearApiKey();

    const QString& baseUrl() const { return m_baseUrl; }
    platform::HttpHeaders _headers() const;

    // Each request can be called off: the connection closes, a month is not decoded, and the task
    // ends with platform::CancelledException.
    QCoro::Task<QList<Category>> getCategories(platform::Cancellation cancel = {});
    QCoro::Task<QList<ItemWithCategory>> getItems(platform::Cancellation cancel = {});
    QCoro::Task<MonthlyBreakdown> getMonthlyBreakdown(int year, int month,
                                                      platform::Cancellation cancel = {});
    QCoro::Task<MonthlyMachineBreakdown> getMonthlyBreakdownByMachineType(int year, int month,
                                                                          platform::Cancellation cancel = {});
    QCoro::Task<MonthlyOperatorBreakdown> getMonthlyBreakdownByOperator(int year, int month,
                                                                        platform::Cancellation cancel = {});

    // An object answer: its JSON text ("{}" for an empty success body), or ApiException.
    static QByteArray _handleResponse(const platform::HttpResponse& response);
    // A list answer: its JSON text, or ApiException carrying the whole body.
    static QByteArray _handleListResponse(const platform::HttpResponse& response);
    // The URL of a request: the base URL, the path and, for a month, "?year=Y&month=M".
    QUrl _url(const QString& path, std::optional<std::pair<int, int>> month = std::nullopt) const;

private:
    QCoro::Task<platform::HttpResponse> _get(QUrl url, platform::Cancellation cancel);
    // Month answers can be tens of megabytes: they are decoded off the interface thread.
    template <typename Record>
    QCoro::Task<Record> _getMonth(const QString& path, int year, int month, platform::Cancellation cancel);

    platform::CredentialStore& m_credentials;
    platform::PreferenceStore& m_preferences;
    platform::HttpClient& m_http;
    bool m_initialised = false;
    QString m_baseUrl;
    std::optional<QString> m_apiKey;
};

} // namespace tessaro
