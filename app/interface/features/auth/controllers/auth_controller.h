#pragma once

#include "platform/core/observable.h"

#include <QCoroTask>
#include <QObject>
#include <QString>

namespace platform {
class PreferenceStore;
}

namespace tessaro {

class ApiService;

// The session of the activated installation: the employee's name and the logout.
class AuthController : public QObject {
    Q_OBJECT
public:
    static inline const QString kEmployeeNameKey = QStringLiteral("employee_name");

    AuthController(platform::PreferenceStore& preferences, ApiService& api);

    // Begins loading the employee name without waiting for it.
    void start();
    // Forgets the key and the name, then opens the activation screen.
    QCoro::Task<> logout();

    platform::Observable<QString> employeeName;

private:
    QCoro::Task<> _loadEmployeeName();

    platform::PreferenceStore& m_preferences;
    ApiService& m_api;
};

} // namespace tessaro
