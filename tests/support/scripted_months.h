#pragma once

#include "app/domain/analyses/month_range_loader.h"
#include "app/domain/services/api_service.h"
#include "platform/core/env_file.h"
#include "platform/core/file_cache.h"
#include "platform/core/http_client.h"
#include "platform/core/service_registry.h"
#include "tests/support/app_services.h"
#include "tests/support/fixture_server.h"
#include "tests/support/run_sync.h"

#include <memory>

// A loader of a run of months against a scripted server: every month of `path` answers `month`
// (its year and month those asked) after a delay, the reference lists are empty; each arrival is
// noted, and how many months had been asked for when the first came.
template <typename Loader>
struct ScriptedMonths {
    FixtureServer server;
    AppServices services;
    platform::HttpClient http;
    std::unique_ptr<tessaro::ApiService> api;
    std::unique_ptr<Loader> loader;
    QString path;
    QList<int> arrivals;
    qsizetype askedAtFirstArrival = -1;

    ScriptedMonths(QString monthPath, const QByteArray& month, int delayMs) : path(std::move(monthPath)) {
        platform::EnvSettings::set(
            {{QStringLiteral("TESSARO_API_URL"), server.baseUrl() + QStringLiteral("/api")}});
        runSync(services.credentials->write(QStringLiteral("api_key"), QStringLiteral("k-1")));
        api = std::make_unique<tessaro::ApiService>(
            *services.credentials, *services.settings, http,
            platform::ServiceRegistry::instance().share<platform::FileCache>());
        runSync(api->init());
        server.script(QStringLiteral("GET"), QStringLiteral("/api/enums/items"), {200, "[]"});
        server.script(QStringLiteral("GET"), QStringLiteral("/api/enums/categories"), {200, "[]"});
        server.script(QStringLiteral("GET"), path, {200, month, "application/json", delayMs});
        loader = std::make_unique<Loader>(*api);
        QObject::connect(loader.get(), &tessaro::MonthRangeLoader::monthArrived, [this](int index) {
            if (arrivals.isEmpty())
                askedAtFirstArrival = asked();
            arrivals.append(index);
        });
    }
    qsizetype asked() const { return server.requestsTo(QStringLiteral("GET"), path).size(); }
};
