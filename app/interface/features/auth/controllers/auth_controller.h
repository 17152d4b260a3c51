#pragma once

#include "platform/core/observable.h"

#include <QCoroTask>
#include <QObject>
#include <QString>

namespace tessaro {

class ApiService;
class Settings;

// The session of the activated installation: the employee's name and the logout.
class AuthController : public QObject {
    Q_OBJECT
public:
    AuthController(Settings& settings, ApiService& api);

    // Reads the employee name.
    void start();
    // Forgets the key and the name, then opens the activation screen.
    QCoro::Task<> logout();

    platform::Observable<QString> employeeName;

private:
    void _loadEmployeeName();

    Settings& m_settings;
    ApiService& m_api;
};

} // namespace tessaro
