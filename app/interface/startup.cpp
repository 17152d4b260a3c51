/*
 * Start-up runs as one chain of coroutines: the environment file is loaded, the two server
 * addresses are checked, the data migrations run, and then the server client and the session
 * controller are built and put in the service registry. The address checks read what the load has
 * set, and the readiness flag is raised last, once both services can be found. A failure outside
 * the caught removal ends the chain where it happens, which leaves servicesReady() at false.
 */
#include "app/interface/startup.h"

#include "app/domain/services/api_service.h"
#include "app/domain/services/settings.h"
#include "app/interface/features/auth/controllers/auth_controller.h"
#include "app/interface/features/auth/controllers/pairing_controller.h"
#include "platform/core/credential_store.h"
#include "platform/core/env_file.h"
#include "platform/core/file_cache.h"
#include "platform/core/logger.h"
#include "platform/core/server_address.h"
#include "platform/core/service_registry.h"

namespace tessaro {

QList<morvel::Migration> tessaroMigrations(platform::CredentialStore& credentials) {
    // Position is meaning here: the entry at index 0 takes the data from version 0 to 1, so a new
    // step belongs at the end. The lambda keeps a reference to the store, which must outlive the
    // run.
    return {
        // 0 → 1: forget the credentials of the application this one replaced.
        [&credentials]() -> QCoro::Task<> {
            try {
                co_await credentials.remove(QStringLiteral("quillon_credentials"));
            } catch (const platform::PlatformException&) {
                // The store could not delete it: nothing more can be done, and the step counts as done.
            }
        },
    };
}

QCoro::Task<> runStartup(QString envPath) {
    platform::EnvSettings::load(envPath);
    platform::logLine(QStringLiteral("[Env] Chargé: .env.prod"));
    // The API key and the claim token never travel in the clear beyond this computer.
    platform::requireSafeServerAddress(QStringLiteral("TESSARO_API_URL"),
                                       platform::EnvSettings::value(QStringLiteral("TESSARO_API_URL"))
                                           .value_or(ApiService::kDefaultBaseUrl));
    // The default takes part in the check as well: value_or puts it in when the variable is not
    // set, so the address that is checked is the configured one or the built-in one.
    platform::requireSafeServerAddress(QStringLiteral("KVR_BASE_URL"),
                                       platform::EnvSettings::value(QStringLiteral("KVR_BASE_URL"))
                                           .value_or(PairingController::kDefaultBaseUrl));

    auto& registry = platform::ServiceRegistry::instance();
    // Migrations come before the services, so that ApiService is built over credentials already
    // brought up to date.
    co_await morvel::DataMigrationService::run(QStringLiteral("tessaro"),
                                               tessaroMigrations(registry.get<platform::CredentialStore>()));
    co_await _initializeServices();
}

QCoro::Task<> _initializeServices() {
    auto& registry = platform::ServiceRegistry::instance();
    auto& settings = registry.get<Settings>();
    std::shared_ptr<platform::FileCache> cache;
    // The cache is optional: when none is registered the pointer stays null and the client is
    // built with that.
    if (registry.isRegistered<platform::FileCache>())
        cache = registry.share<platform::FileCache>();
    auto api = std::make_shared<ApiService>(registry.get<platform::CredentialStore>(), settings,
                                            registry.get<platform::HttpClient>(), std::move(cache));
    co_await api->init();
    // Registered after init() has finished, so a client whose initialisation threw does not get
    // into the registry.
    registry.registerInstance<ApiService>(api);

    auto auth = std::make_shared<AuthController>(settings, *api);
    registry.registerInstance<AuthController>(auth);
    // Started after both registrations, so code that runs from here on can look up either service.
    auth->start();
    servicesReady().set(true);
}

platform::Observable<bool>& servicesReady() {
    // Built on the first call, so an observer may ask for it before start-up has got this far and
    // still gets the same object.
    static platform::Observable<bool> ready(false);
    return ready;
}

} // namespace tessaro
