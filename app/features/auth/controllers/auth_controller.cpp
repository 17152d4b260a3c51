/*
 * Publishes the stored employee name for the screens to observe, and ends a session by removing
 * what was stored and going back to activation. Both jobs are coroutines that wait on storage, so
 * the controller can be destroyed while one of them is suspended.
 */
#include "app/features/auth/controllers/auth_controller.h"

#include "app/services/api_service.h"
#include "platform/logger.h"
#include "platform/preference_store.h"
#include "platform/router.h"
#include "platform/service_registry.h"

#include <QPointer>

namespace tessaro {

AuthController::AuthController(platform::PreferenceStore& preferences, ApiService& api)
    : m_preferences(preferences), m_api(api) {}

void AuthController::start() {
    _loadEmployeeName();
}

QCoro::Task<> AuthController::_loadEmployeeName() {
    QPointer<AuthController> self(this);
    std::optional<QString> name;
    try {
        name = co_await m_preferences.getString(kEmployeeNameKey);
    } catch (const platform::Error& error) {
        // Nobody awaits this load: say why the name is missing rather than lose the failure.
        platform::logLine(QStringLiteral("[Auth] Employee name not loaded: ") + error.toString());
        co_return;
    }
    // The QPointer is null if the controller was destroyed during the wait; employeeName would
    // then be gone too.
    if (self)
        employeeName.set(name.value_or(QString()));
}

// The shown name and the route change only after both removals succeed: an exception from either
// one leaves the coroutine first.
QCoro::Task<> AuthController::logout() {
    QPointer<AuthController> self(this);
    co_await m_preferences.remove(kEmployeeNameKey);
    co_await m_api.clearApiKey();
    if (!self)
        co_return;
    employeeName.set(QString());
    platform::ServiceRegistry::instance().get<platform::Router>().replaceAll(QStringLiteral("/pairing"));
}

} // namespace tessaro
