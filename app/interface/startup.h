#pragma once

#include "app/domain/services/api_service.h"
#include "morvel_shared/src/utils/data_migration_service.h"
#include "platform/core/observable.h"

#include <QCoroTask>
#include <QList>
#include <QString>

namespace platform {
class CredentialStore;
}

namespace tessaro {

// The local data steps of this application, in order.
QList<morvel::Migration> tessaroMigrations(platform::CredentialStore& credentials);

// Loads the environment file, runs the pending migrations and registers the long-lived services.
// The preference store, the credential store and the HTTP client must already be registered.
// Any failure ends it at the step where it happens.
QCoro::Task<> runStartup(QString envPath = kEnvResource);

// Creates, initialises and registers the data server client and the session controller.
QCoro::Task<> _initializeServices();

// Becomes true once _initializeServices has registered them: the window shows its splash while
// start-up still reads the stored key, and the splash decides when they are there.
platform::Observable<bool>& servicesReady();

} // namespace tessaro
