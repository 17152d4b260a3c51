#pragma once

#include "app/interface/startup.h"
#include "platform/core/env_file.h"
#include "tests/support/app_services.h"
#include "tests/support/run_sync.h"
#include "tests/support/running_devserver.h"

// tessaro-devserver's seasonal history (months from January 2023) with the key "k-1", and the
// application's services using it, as after an activation.
struct SeasonalSample {
    RunningDevserver server;
    AppServices services;

    explicit SeasonalSample(QStringList options = {})
        : server(options + QStringList{QStringLiteral("--api-key"), QStringLiteral("k-1"),
                                       QStringLiteral("--history"), QStringLiteral("seasonal")}) {
        platform::EnvSettings::set({{QStringLiteral("TESSARO_API_URL"), server.apiUrl()}});
        runSync(services.credentials->write(QStringLiteral("api_key"), QStringLiteral("k-1")));
        runSync(tessaro::_initializeServices());
    }
};
