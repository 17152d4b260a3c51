#pragma once

#include "app/domain/services/settings.h"
#include "platform/core/credential_store.h"
#include "platform/core/env_file.h"
#include "platform/core/file_cache.h"
#include "platform/core/http_client.h"
#include "platform/core/service_registry.h"
#include "tests/support/temp_preferences.h"

#include <QCoreApplication>
#include <QTemporaryDir>

// The services that start-up expects in the registry: the settings in a real file, an
// in-memory credential store and a real HTTP client. The registry is emptied afterwards.
struct AppServices {
    QTemporaryDir cacheDir;
    TempPreferences prefs;
    std::shared_ptr<tessaro::Settings> settings = std::make_shared<tessaro::Settings>(prefs.store);
    std::shared_ptr<platform::MemoryCredentialStore> credentials =
        std::make_shared<platform::MemoryCredentialStore>();

    AppServices() {
        auto& registry = platform::ServiceRegistry::instance();
        registry.clear();
        registry.registerInstance<platform::PreferenceStore>(prefs.store);
        registry.registerInstance<tessaro::Settings>(settings);
        registry.registerInstance<platform::CredentialStore>(credentials);
        registry.registerInstance<platform::HttpClient>(std::make_shared<platform::HttpClient>());
        registry.registerInstance<platform::FileCache>(std::make_shared<platform::FileCache>(
            cacheDir.filePath(QStringLiteral("months")), 64 * 1024 * 1024));
        platform::EnvSettings::set({});
    }
    ~AppServices() {
        platform::ServiceRegistry::instance().clear();
        // Work the services left behind (aborted requests, deferred deletions) finishes now.
        for (int round = 0; round < 3; ++round) {
            QCoreApplication::processEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }
};
