/*
 * Keeps the data server's address and the API key in memory, with the key also held in the
 * credential store. Until init() has run, the base URL is empty and no stored key is known. After
 * that, setting or clearing the key shows in the next headers built, even while the store is still
 * being updated.
 */
#include "app/services/api_service.h"

#include "platform/credential_store.h"
#include "platform/env_file.h"
#include "platform/preference_store.h"

namespace tessaro {

ApiService::ApiService(platform::CredentialStore& credentials, platform::PreferenceStore& preferences,
                       platform::HttpClient& http)
    : m_credentials(credentials), m_preferences(preferences), m_http(http) {}

QCoro::Task<ApiService*> ApiService::init() {
    if (m_initialised)
        throw platform::Error(QStringLiteral("ApiService is already initialised"));
    // Set before the first co_await, so a second call made while the key is still being read
    // throws too.
    m_initialised = true;
    m_baseUrl = platform::EnvSettings::value(QStringLiteral("TESSARO_API_URL")).value_or(kDefaultBaseUrl);

    m_apiKey = co_await m_credentials.read(kApiKeyKey);
    if (!m_apiKey) {
        // Older installations kept the key among the plain preferences: move it to the secure store.
        if (auto legacy = co_await m_preferences.getString(kApiKeyKey)) {
            // Written before the old copy is removed: if this throws, the key is still there for
            // the next start.
            co_await m_credentials.write(kApiKeyKey, *legacy);
            co_await m_preferences.remove(kApiKeyKey);
            m_apiKey = *legacy;
        }
    }
    co_return this;
}

QCoro::Task<> ApiService::setApiKey(QString key) {
    m_apiKey = key;
    co_await m_credentials.write(kApiKeyKey, key);
}

QCoro::Task<> ApiService::clearApiKey() {
    m_apiKey.reset();
    co_await m_credentials.remove(kApiKeyKey);
    // A copy left in the preferences would be restored by the next init().
    co_await m_preferences.remove(kApiKeyKey);
}

platform::HttpHeaders ApiService::_headers() const {
    platform::HttpHeaders headers{{QStringLiteral("Content-Type"), QStringLiteral("application/json")}};
    if (m_apiKey)
        headers.insert(QStringLiteral("Authorization"), QStringLiteral("Bearer ") + *m_apiKey);
    return headers;
}

} // namespace tessaro
