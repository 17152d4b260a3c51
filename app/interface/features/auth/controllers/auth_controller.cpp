#include "app/interface/features/auth/controllers/auth_controller.h"

#include "app/domain/services/api_service.h"
#include "app/domain/services/settings.h"
#include "platform/core/service_registry.h"
#include "platform/widgets/router.h"

#include <QPointer>

namespace tessaro {

AuthController::AuthController(Settings& settings, ApiService& api) : m_settings(settings), m_api(api) {}

void AuthController::start() {
    _loadEmployeeName();
}

void AuthController::_loadEmployeeName() {
    employeeName.set(m_settings.text(Settings::Key::EmployeeName));
}

QCoro::Task<> AuthController::logout() {
    QPointer<AuthController> self(this);
    m_settings.remove(Settings::Key::EmployeeName);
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
