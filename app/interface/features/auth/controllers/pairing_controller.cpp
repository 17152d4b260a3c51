/*
 * Runs device pairing attempts through morvel::PairingService and stores the credentials they
 * claim. Each attempt mirrors the service's state, code and expiry into observables that the
 * screen watches. On success the key goes to ApiService, the name to Settings and AuthController,
 * and the router opens the dashboard. The controller can be destroyed while a coroutine waits, so
 * its members are used after a co_await only once the QPointer has been checked.
 */
#include "app/interface/features/auth/controllers/pairing_controller.h"

#include "app/domain/services/api_service.h"
#include "app/domain/services/settings.h"
#include "app/interface/features/auth/controllers/auth_controller.h"
#include "morvel_shared/src/pairing/pairing_exception.h"
#include "platform/core/env_file.h"
#include "platform/core/logger.h"
#include "platform/core/service_registry.h"
#include "platform/widgets/router.h"

#include <QPointer>

namespace tessaro {

PairingController::PairingController(platform::HttpClient& http, morvel::PairingService::Clock now,
                                     std::chrono::milliseconds pollInterval)
    : m_http(http), m_now(std::move(now)), m_pollInterval(pollInterval) {}

PairingController::~PairingController() {
    // The callback captures this, so it has to be cleared here: startPairing holds its own
    // shared_ptr and can keep the service alive longer than the controller.
    if (service) {
        service->cancel();
        // The attempt may still be finishing; it reports to nobody now.
        service->onStateChanged = nullptr;
    }
}

QDateTime PairingController::now() const {
    return m_now ? m_now() : QDateTime::currentDateTimeUtc();
}

QCoro::Task<> PairingController::startPairing() {
    QPointer<PairingController> self(this);
    errorMessage.set(QString());
    const QString baseUrl = platform::EnvSettings::value(kBaseUrlSetting).value_or(kDefaultBaseUrl);
    // A previous service has ended by now (Retry is offered only in final states).
    const auto attempt = morvel::PairingService::create(baseUrl, kAppSlug, m_http, m_now, m_pollInterval);
    service = attempt;
    // The callback takes a raw pointer because a shared_ptr to the service, stored in the
    // service's own callback, would be a cycle that is never freed. The local attempt keeps the
    // service alive while performFullPairing waits.
    morvel::PairingService* protocol = attempt.get();
    attempt->onStateChanged = [this, protocol](PairingState next) {
        state.set(next);
        const auto& started = protocol->startResult();
        pairingCode.set(started ? started->pairingCode : QString());
        expiresAt.set(started ? std::optional<QDateTime>(started->expiresAt) : std::nullopt);
    };

    // Errors from storeCredentials reach the same handlers, so errorMessage can be set although
    // the service has already claimed the credentials.
    try {
        morvel::PairingClaimResult result = co_await attempt->performFullPairing();
        if (!self)
            co_return;
        co_await storeCredentials(std::move(result));
    } catch (const morvel::PairingException& error) {
        if (!self)
            co_return;
        errorMessage.set(error.message());
        platform::logLine(QStringLiteral("[Pairing] Error: ") + error.message());
    } catch (const platform::Error& error) {
        if (!self)
            co_return;
        errorMessage.set(error.toString());
        platform::logLine(QStringLiteral("[Pairing] Unexpected error: ") + error.toString());
    }
}

// The key and the name are stored through the registry, not through this object, so those steps
// finish even when the route is left during setApiKey.
QCoro::Task<> PairingController::storeCredentials(morvel::PairingClaimResult result) {
    QPointer<PairingController> self(this);
    auto& registry = platform::ServiceRegistry::instance();
    co_await registry.get<ApiService>().setApiKey(result.apiKey);
    registry.get<Settings>().setText(Settings::Key::EmployeeName, result.employeeName);
    registry.get<AuthController>().employeeName.set(result.employeeName);
    // The route may have been left meanwhile; then there is nothing to replace.
    if (self)
        registry.get<platform::Router>().replaceAll(QStringLiteral("/dashboard"));
}

} // namespace tessaro
