// Renders Tessaro's screens offscreen to PNG files, in both themes and both languages, for the
// documentation. Usage: tessaro-screenshots OUTPUT_DIR
#include "app/domain/services/api_service.h"
#include "app/domain/services/settings.h"
#include "app/interface/features/about/about_content.h"
#include "app/interface/features/analyses/analysis_section.h"
#include "app/interface/features/analyses/day_chart.h"
#include "app/interface/features/analyses/ingredient_panel.h"
#include "app/interface/features/analyses/loading_notice.h"
#include "app/interface/features/analyses/machine_list.h"
#include "app/interface/features/analyses/trends_section.h"
#include "app/interface/features/analyses/watch_section.h"
#include "app/interface/features/auth/controllers/auth_controller.h"
#include "app/interface/features/auth/controllers/pairing_controller.h"
#include "app/interface/features/auth/screens/pairing_screen.h"
#include "app/interface/features/dashboard/screens/dashboard_screen.h"
#include "app/interface/splash_screen.h"
#include "app/interface/theme/theme_mode.h"
#include "platform/core/credential_store.h"
#include "platform/core/env_file.h"
#include "platform/core/file_cache.h"
#include "platform/core/language.h"
#include "platform/core/preference_store.h"
#include "platform/core/service_registry.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPrintPreviewDialog>
#include <QProcess>
#include <QSettings>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QVBoxLayout>

#include <chrono>
#include <cstdio>
#include <functional>

namespace {

// The window's default size unless given: its smallest, 800x560, shows what gives way.
QSize shotSize(1280, 800);

bool save(QWidget& screen, const QString& path) {
    screen.resize(shotSize);
    screen.show();
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
    const bool ok = screen.grab().save(path);
    std::printf("%s %s\n", ok ? "wrote" : "FAILED", qPrintable(path));
    return ok;
}

// The activation screen waiting for approval of a code, and after a failure. Its controller talks
// to a pairing server that is not there, and is then set to the state to show.
bool savePairing(const QDir& out, const QString& suffix, platform::HttpClient& http) {
    auto& registry = platform::ServiceRegistry::instance();
    registry.registerLazy<tessaro::PairingController>(
        [&http] { return std::make_shared<tessaro::PairingController>(http); });
    tessaro::PairingScreen screen;
    auto& controller = registry.get<tessaro::PairingController>();
    while (controller.state.get() != tessaro::PairingState::error)
        QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    bool ok = save(screen, out.filePath(QStringLiteral("pairing_error") + suffix));
    controller.pairingCode.set(QStringLiteral("K7M2QX"));
    controller.expiresAt.set(QDateTime::currentDateTimeUtc().addMSecs(185'500));
    controller.state.set(tessaro::PairingState::waitingApproval);
    ok &= save(screen, out.filePath(QStringLiteral("pairing_waiting") + suffix));
    return ok;
}

// Runs the event loop until the task has finished.
template <typename Task>
void finish(Task&& task) {
    while (!task.isReady())
        QApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
}

bool waitFor(const std::function<bool()>& condition) {
    QElapsedTimer clock;
    clock.start();
    while (!condition() && clock.elapsed() < 10000)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    return condition();
}

// A section while its month is on its way, against a server that never answers: against the sample
// server the month could come before the picture is taken.
bool saveLoading(const QDir& out, const QString& suffix, QWidget& host) {
    auto* loading =
        new tessaro::AnalysisSection(tessaro::DashboardSection::Consumption, 2025, 3, true, &host);
    host.layout()->addWidget(loading);
    bool ok = save(host, out.filePath(QStringLiteral("section_loading") + suffix));
    if (!std::holds_alternative<tessaro::monthState::Loading>(loading->state())) {
        std::printf("FAILED the section was not loading\n");
        ok = false;
    }
    delete loading;
    return ok;
}

// The analysis sections against the sample server: the overview with a chosen ingredient, then the
// loading progress, no-data and error displays.
bool saveSections(const QDir& out, const QString& suffix, QWidget& host) {
    bool ok = true;
    auto* overview =
        new tessaro::AnalysisSection(tessaro::DashboardSection::Consumption, 2025, 3, true, &host);
    host.layout()->addWidget(overview);
    ok &= waitFor([&] { return std::holds_alternative<tessaro::monthState::Content>(overview->state()); });
    overview->hide();
    // A load of a large month past its first half second: the bytes received of those announced.
    auto* slow = new tessaro::LoadingNotice(&host);
    host.layout()->addWidget(slow);
    slow->allowCancel();
    slow->setProgress({3'200'000, 8'600'000, false});
    ok &= waitFor([&] { return slow->progressBar() != nullptr; });
    ok &= save(host, out.filePath(QStringLiteral("section_loading_progress") + suffix));
    delete slow;
    overview->show();
    auto* panel = overview->findChild<tessaro::IngredientPanel*>();
    const int first =
        panel
            ? panel->model()->rowOf(panel->model()->entry(1) ? panel->model()->entry(1)->itemName : QString())
            : -1;
    if (first >= 0)
        emit panel->ingredientChosen(panel->model()->entry(first)->itemName);
    ok &= save(host, out.filePath(QStringLiteral("consumption") + suffix));
    overview->setMonth(2022, 1); // before the sample server's data
    ok &= waitFor([&] { return std::holds_alternative<tessaro::monthState::NoData>(overview->state()); });
    ok &= save(host, out.filePath(QStringLiteral("section_no_data") + suffix));
    delete overview;
    return ok;
}

// The first anomalous cell whose week has thresholds: (ingredient, row key, week).
struct Cell {
    QString item, rowKey;
    qint64 week = 0;
};
std::optional<Cell> flaggedCell(const tessaro::MonthData& month) {
    if (const auto* byType = std::get_if<tessaro::MonthlyMachineBreakdown>(&month))
        for (const auto& item : byType->items)
            for (const auto& type : item.machineTypes)
                for (const auto& week : type.weeks)
                    if (week.isCritical() && week.stats && week.stats->thresholdElevated > 0)
                        return Cell{item.itemName, type.machineType, week.week};
    if (const auto* byOperator = std::get_if<tessaro::MonthlyOperatorBreakdown>(&month))
        for (const auto& item : byOperator->items)
            for (const auto& week : item.weeks)
                for (const auto& record : week.operators)
                    if (tessaro::isCriticalStatus(record.status) && week.stats &&
                        week.stats->thresholdElevated > 0)
                        return Cell{item.itemName, record.operatorId, week.week};
    return std::nullopt;
}

// A breakdown section with a flagged cell chosen: its machines and the week's thresholds.
bool saveDrillDown(tessaro::DashboardSection kind, const QDir& out, const QString& name,
                   const QString& suffix, QWidget& host) {
    auto* section = new tessaro::AnalysisSection(kind, 2025, 3, true, &host);
    host.layout()->addWidget(section);
    bool ok = waitFor([&] { return std::holds_alternative<tessaro::monthState::Content>(section->state()); });
    const auto cell =
        ok ? flaggedCell(*std::get<tessaro::monthState::Content>(section->state()).month) : std::nullopt;
    if (cell) {
        // With the change of each ingredient against the month before.
        bool compared = false;
        QObject::connect(section, &tessaro::AnalysisSection::comparisonShown,
                         [&compared] { compared = true; });
        section->findChild<QCheckBox*>(QStringLiteral("compareMonthSwitch"))->setChecked(true);
        ok &= waitFor([&] { return compared; });
        emit section->findChild<tessaro::IngredientPanel*>()->ingredientChosen(cell->item);
        section->setDrillDown(cell->rowKey, cell->week);
    } else {
        std::printf("FAILED no flagged cell for %s\n", qPrintable(name));
    }
    ok = cell && save(host, out.filePath(name + suffix));
    // The print preview of the same screen: the pages as they come out.
    if (ok && name == u"by_machine_type") {
        section->_print();
        auto* preview = section->findChild<QPrintPreviewDialog*>();
        if (preview) {
            preview->resize(1100, 800);
            for (int i = 0; i < 10; ++i)
                QApplication::processEvents();
            const QString path = out.filePath(QStringLiteral("print_preview") + suffix);
            ok &= preview->grab().save(path);
            std::printf("wrote %s\n", qPrintable(path));
            preview->close();
        } else {
            ok = false;
        }
    }
    // The first machine's days, as its card opens them.
    auto* machines = section->findChild<tessaro::MachineList*>();
    if (ok && machines && machines->machines()->rowCount() > 0) {
        emit machines->machineOpened(0);
        if (auto* chart = section->findChild<tessaro::DayChart*>()) {
            for (int i = 0; i < 5; ++i)
                QApplication::processEvents();
            const QString path = out.filePath(name + QStringLiteral("_machine_days") + suffix);
            ok &= chart->grab().save(path);
            std::printf("wrote %s\n", qPrintable(path));
            chart->close();
        }
    }
    delete section;
    return ok;
}

// The ingredient list narrowed by a search, one of the ingredients found chosen.
bool saveFilter(const QDir& out, const QString& suffix, QWidget& host) {
    auto* section =
        new tessaro::AnalysisSection(tessaro::DashboardSection::ByMachineType, 2025, 3, true, &host);
    host.layout()->addWidget(section);
    bool ok = waitFor([&] { return std::holds_alternative<tessaro::monthState::Content>(section->state()); });
    auto* panel = section->findChild<tessaro::IngredientPanel*>();
    if (ok && panel) {
        emit panel->ingredientChosen(QStringLiteral("Decaf beans"));
        panel->filter()->setText(QStringLiteral("bean"));
        panel->filter()->setFocus();
        ok &= save(host, out.filePath(QStringLiteral("find_ingredient") + suffix));
    }
    delete section;
    return ok;
}

// A month loaded before, shown from this computer's copy while the server cannot be reached.
bool saveOffline(const QDir& out, const QString& suffix, QWidget& host) {
    auto* section =
        new tessaro::AnalysisSection(tessaro::DashboardSection::ByMachineType, 2025, 3, true, &host);
    host.layout()->addWidget(section);
    bool ok = waitFor([&] { return section->offlineSince().has_value(); });
    if (!ok)
        std::printf("FAILED no kept month shown offline\n");
    if (ok) {
        emit section->findChild<tessaro::IngredientPanel*>()->ingredientChosen(QStringLiteral("Decaf beans"));
        ok &= save(host, out.filePath(QStringLiteral("offline") + suffix));
    }
    delete section;
    return ok;
}

bool saveError(const QDir& out, const QString& suffix, QWidget& host) {
    auto* machines = new tessaro::AnalysisSection(tessaro::DashboardSection::ByMachineType, 2025, 6, true,
                                                  &host); // never loaded: no copy
    host.layout()->addWidget(machines);
    bool ok = waitFor([&] { return std::holds_alternative<tessaro::monthState::Failed>(machines->state()); });
    if (!ok)
        std::printf("FAILED the error display did not come\n");
    ok &= save(host, out.filePath(QStringLiteral("section_error") + suffix));
    delete machines;
    return ok;
}

// The analysis sections as a user meets them: inside the window beside the sidebar, at the
// default size, March 2025 (six weeks), the first flagged ingredient chosen and, in the two
// breakdowns, its flagged cell's machines open.
bool saveInDashboard(const QDir& out, const QString& suffix) {
    bool ok = true;
    for (const tessaro::SectionKind& kind : tessaro::sectionKinds()) {
        const tessaro::DashboardSection section = kind.section;
        // "dashboard_by_machine_type"
        const QString name = QStringLiteral("dashboard_") + kind.route.mid(1).toString().replace(u'-', u'_');
        tessaro::DashboardScreen dashboard([] { return QDate(2025, 3, 14); });
        dashboard.resize(shotSize);
        dashboard.show();
        dashboard.setSelectedSection(section);
        if (auto* range = dashboard.findChild<tessaro::MonthRangeSection*>()) {
            if (!waitFor([&] { return range->rangeLoader().isDone(); })) {
                std::printf("FAILED the months of %s did not all come\n", qPrintable(name));
                ok = false;
            }
            QApplication::processEvents(); // the months shown
            // The trend of the first ingredient with the month before it; the first machine to watch.
            if (auto* panel = range->findChild<tessaro::IngredientPanel*>();
                panel && panel->model()->entry(1))
                emit panel->ingredientChosen(panel->model()->entry(1)->itemName);
            if (auto* watch = qobject_cast<tessaro::WatchSection*>(range)) {
                waitFor([&] { return watch->entriesCurrent(); });
                watch->chooseEntry(0);
            }
            ok &= save(dashboard, out.filePath(name + suffix));
            continue;
        }
        tessaro::AnalysisSection* shown = nullptr;
        if (!waitFor([&] {
                shown = dashboard.findChild<tessaro::AnalysisSection*>();
                return shown && std::holds_alternative<tessaro::monthState::Content>(shown->state());
            })) {
            std::printf("FAILED %s did not load\n", qPrintable(name));
            ok = false;
        }
        if (!shown || !std::holds_alternative<tessaro::monthState::Content>(shown->state()))
            continue;
        if (const auto cell = flaggedCell(*std::get<tessaro::monthState::Content>(shown->state()).month)) {
            emit shown->findChild<tessaro::IngredientPanel*>()->ingredientChosen(cell->item);
            shown->setDrillDown(cell->rowKey, cell->week);
        } else if (auto* panel = shown->findChild<tessaro::IngredientPanel*>(); panel->model()->entry(1)) {
            emit panel->ingredientChosen(panel->model()->entry(1)->itemName);
        }
        ok &= save(dashboard, out.filePath(name + suffix));
    }
    return ok;
}

} // namespace

int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList size = argc == 3 ? QString::fromLocal8Bit(argv[2]).split(u'x') : QStringList();
    if (argc == 3 && size.size() == 2 && size[0].toInt() > 0 && size[1].toInt() > 0)
        shotSize = QSize(size[0].toInt(), size[1].toInt());
    else if (argc != 2) {
        std::fprintf(stderr, "usage: tessaro-screenshots OUTPUT_DIR [WIDTHxHEIGHT]\n");
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    QDir().mkpath(out.path());

    // Throwaway stores: the screens need a data server client, not the user's data.
    QTemporaryDir settingsDir;
    platform::MemoryCredentialStore credentials;
    tessaro::Settings preferences(std::make_shared<platform::PreferenceStore>(
        std::make_unique<QSettings>(settingsDir.filePath(QStringLiteral("p.ini")), QSettings::IniFormat)));
    platform::HttpClient http;
    auto& registry = platform::ServiceRegistry::instance();

    // The sample data server, for the analysis sections.
    QTcpServer probe, secondProbe;
    probe.listen(QHostAddress::LocalHost);
    secondProbe.listen(QHostAddress::LocalHost);
    const quint16 dataPort = probe.serverPort();
    const quint16 pairingPort = secondProbe.serverPort();
    probe.close();
    secondProbe.close();
    QProcess devserver;
    devserver.start(QCoreApplication::applicationDirPath() + QStringLiteral("/tessaro-devserver"),
                    {QStringLiteral("--data-port"), QString::number(dataPort),
                     QStringLiteral("--pairing-port"), QString::number(pairingPort),
                     QStringLiteral("--api-key"), QStringLiteral("screenshots")});
    devserver.setReadChannel(QProcess::StandardError);
    devserver.waitForStarted();
    devserver.waitForReadyRead(5000);
    finish(credentials.write(tessaro::ApiService::kApiKeyKey, QStringLiteral("screenshots")));
    const QString sampleServer = QStringLiteral("http://127.0.0.1:%1/api").arg(dataPort);
    platform::EnvSettings::set({{QStringLiteral("KVR_BASE_URL"), QStringLiteral("http://127.0.0.1:1")},
                                {QStringLiteral("TESSARO_API_URL"), sampleServer}});
    // The months loaded are kept, so the offline display has one to show.
    auto cache = std::make_shared<platform::FileCache>(settingsDir.filePath(QStringLiteral("months")),
                                                       tessaro::kMonthCacheBytes);
    auto api = std::make_shared<tessaro::ApiService>(credentials, preferences, http, cache);
    finish(api->init());
    registry.registerInstance<tessaro::ApiService>(api);
    // A second client where nothing listens, for the error display.
    platform::EnvSettings::set(
        {{QStringLiteral("TESSARO_API_URL"), QStringLiteral("http://127.0.0.1:1/api")}});
    auto unreachable = std::make_shared<tessaro::ApiService>(credentials, preferences, http, cache);
    finish(unreachable->init());
    // And one whose server takes the request and never answers, for the loading display.
    QTcpServer silent;
    silent.listen(QHostAddress::LocalHost);
    platform::EnvSettings::set({{QStringLiteral("TESSARO_API_URL"),
                                 QStringLiteral("http://127.0.0.1:%1/api").arg(silent.serverPort())}});
    auto stalled = std::make_shared<tessaro::ApiService>(credentials, preferences, http, cache);
    finish(stalled->init());
    platform::EnvSettings::set({{QStringLiteral("KVR_BASE_URL"), QStringLiteral("http://127.0.0.1:1")},
                                {QStringLiteral("TESSARO_API_URL"), sampleServer}});

    auto auth = std::make_shared<tessaro::AuthController>(preferences, registry.get<tessaro::ApiService>());
    auth->employeeName.set(QStringLiteral("Camille Laurent"));
    registry.registerInstance<tessaro::AuthController>(auth);

    tessaro::ThemeMode theme;
    bool ok = true;
    for (const bool dark : {false, true}) {
        theme.applyTheme(dark);
        for (const QString& language : {QStringLiteral("en"), QStringLiteral("fr")}) {
            platform::LanguageSelection::instance().update({language});
            const QString suffix = QStringLiteral("_%1_%2.png").arg(dark ? u"dark" : u"light", language);
            tessaro::SplashScreen splash(std::chrono::hours(1));
            ok &= save(splash, out.filePath(QStringLiteral("splash") + suffix));
            ok &= savePairing(out, suffix, http);
            // September, the longest month name in both languages, as if today were in it.
            tessaro::DashboardScreen dashboard([] { return QDate(2026, 9, 14); });
            ok &= save(dashboard, out.filePath(QStringLiteral("dashboard") + suffix));
            dashboard.setSelectedSection(tessaro::DashboardSection::About);
            ok &= save(dashboard, out.filePath(QStringLiteral("about") + suffix));
            ok &= saveInDashboard(out, suffix);
            QWidget host;
            new QVBoxLayout(&host);
            host.layout()->setContentsMargins(0, 0, 0, 0);
            registry.registerInstance<tessaro::ApiService>(stalled);
            ok &= saveLoading(out, suffix, host);
            registry.registerInstance<tessaro::ApiService>(api);
            ok &= saveSections(out, suffix, host);
            ok &= saveDrillDown(tessaro::DashboardSection::ByMachineType, out,
                                QStringLiteral("by_machine_type"), suffix, host);
            ok &= saveDrillDown(tessaro::DashboardSection::ByOperator, out, QStringLiteral("by_operator"),
                                suffix, host);
            ok &= saveFilter(out, suffix, host);
            cache->waitForDone();
            registry.registerInstance<tessaro::ApiService>(unreachable);
            ok &= saveError(out, suffix, host);
            ok &= saveOffline(out, suffix, host);
            registry.registerInstance<tessaro::ApiService>(api);
        }
    }
    registry.clear();
    devserver.kill();
    devserver.waitForFinished();
    return ok ? 0 : 1;
}
