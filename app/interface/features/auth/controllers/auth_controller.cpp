#include "app/interface/features/auth/controllers/auth_controller.h"

#include "app/domain/services/api_service.h"
#include "platform/core/detached_task.h"
#include "platform/core/logger.h"
#include "platform/core/preference_store.h"
#include "platform/core/service_registry.h"
#include "platform/widgets/router.h"

#include <QPointer>

namespace tessaro {

AuthController::AuthController(platform::PreferenceStore& preferences, ApiService& api)
    : m_preferences(preferences), m_api(api) {}

void AuthController::start() {
    platform::detach(_loadEmployeeName(), QStringLiteral("Loading the employee name"));
}

QCoro::Task<> AuthController::_loadEmployeeName() {
    QPointer<AuthController> self(this);
    const std::optional<QString> name = co_await m_preferences.getString(kEmployeeNameKey);
    if (self)
        employeeName.set(name.value_or(QString()));
}

QCoro::Task<> AuthController::logout() {
    QPointer<AuthController> self(this);
    co_await m_preferences.remove(kEmployeeNameKey);
    co_await m_api.forgetApiKey();
    if (!self)
        co_return;
    employeeName.set(QString());
    // The sections close first, calling their loads off; then the kept months go, and an answer
    // still arriving from before is not kept (ApiService counts the sessions).
    platform::ServiceRegistry::instance().get<platform::Router>().replaceAll(QStringLiteral("/pairing"));
    co_await m_api.clearKeptAnswers();
}

} // namespace tessaro
