/*
 * Builds one analysis section on real services whose requests go to a scripted local server. The
 * constructor prepares the address, the key and the reference lists; a test then scripts its
 * months, calls open() and polls with waitFor() for the state it expects. waitFor(), find() and
 * canDownload() dereference the section, so open() must come first.
 */
#pragma once

#include "app/interface/features/analyses/analysis_section.h"
#include "app/interface/startup.h"
#include "platform/core/env_file.h"
#include "tests/support/app_services.h"
#include "tests/support/fixture_server.h"
#include "tests/support/run_sync.h"
#include "tests/support/wait.h"

#include <QToolButton>

#include <memory>
#include <optional>

// A section against a scripted data server, its reference data answered at once.
struct Section {
    // Members are destroyed in reverse order: the section first, then the services, and the server
    // last, so it still listens while they go.
    FixtureServer server;
    AppServices services;
    std::unique_ptr<tessaro::AnalysisSection> section;

    explicit Section(std::optional<QString> baseUrl = std::nullopt) {
        // Set in the body because building AppServices has just emptied these settings.
        platform::EnvSettings::set({{QStringLiteral("TESSARO_API_URL"),
                                     baseUrl.value_or(server.baseUrl() + QStringLiteral("/api"))}});
        runSync(services.credentials->write(QStringLiteral("api_key"), QStringLiteral("k-1")));
        runSync(tessaro::_initializeServices());
        server.script(QStringLiteral("GET"), QStringLiteral("/api/enums/items"), {200, "[]"});
        server.script(QStringLiteral("GET"), QStringLiteral("/api/enums/categories"), {200, "[]"});
    }
    void open(tessaro::DashboardSection kind, int year = 2025, int month = 3) {
        section = std::make_unique<tessaro::AnalysisSection>(kind, year, month, true);
        section->resize(1100, 700);
        section->show();
    }
    void month(const char* path, int status, QByteArray body) {
        server.script(QStringLiteral("GET"), QString::fromUtf8(path), {status, std::move(body)});
    }
    template <typename State>
    bool waitFor() {
        return waitUntil([&] { return std::holds_alternative<State>(section->state()); });
    }
    template <typename W = QWidget>
    W* find(const char* name) const {
        return section->findChild<W*>(QLatin1String(name));
    }
    bool canDownload() const { return find<QToolButton>("downloadCsvButton")->isEnabled(); }
};
