#pragma once

#include "platform/http_client.h"

#include <QCoroTask>
#include <QString>

#include <optional>

namespace platform {
class CredentialStore;
class PreferenceStore;
} // namespace platform

namespace tessaro {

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

private:
    platform::CredentialStore& m_credentials;
    platform::PreferenceStore& m_preferences;
    platform::HttpClient& m_http;
    bool m_initialised = false;
    QString m_baseUrl;
    std::optional<QString> m_apiKey;
};

} // namespace tessaro
