// Renders Tessaro's screens offscreen to PNG files, in both themes and both languages, for the
// documentation. Usage: tessaro-screenshots OUTPUT_DIR
#include "app/domain/services/api_service.h"
#include "app/interface/features/about/about_content.h"
#include "app/interface/features/auth/controllers/auth_controller.h"
#include "app/interface/features/auth/controllers/pairing_controller.h"
#include "app/interface/features/auth/screens/pairing_screen.h"
#include "app/interface/features/dashboard/screens/dashboard_screen.h"
#include "app/interface/splash_screen.h"
#include "app/interface/theme/theme_mode.h"
#include "platform/core/credential_store.h"
#include "platform/core/env_file.h"
#include "platform/core/language.h"
#include "platform/core/preference_store.h"
#include "platform/core/service_registry.h"

#include <QApplication>
#include <QDir>
#include <QSettings>
#include <QTemporaryDir>

#include <chrono>
#include <cstdio>
#include <functional>

namespace {

bool save(QWidget& screen, const QString& path) {
    screen.resize(1280, 800);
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

} // namespace

int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: tessaro-screenshots OUTPUT_DIR\n");
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    QDir().mkpath(out.path());

    // Throwaway stores: the screens need a data server client, not the user's data.
    QTemporaryDir settingsDir;
    platform::MemoryCredentialStore credentials;
    platform::SettingsPreferenceStore preferences(
        std::make_unique<QSettings>(settingsDir.filePath(QStringLiteral("p.ini")), QSettings::IniFormat));
    platform::HttpClient http;
    auto& registry = platform::ServiceRegistry::instance();
    registry.registerInstance<tessaro::ApiService>(
        std::make_shared<tessaro::ApiService>(credentials, preferences, http));

    platform::EnvSettings::set({{QStringLiteral("KVR_BASE_URL"), QStringLiteral("http://127.0.0.1:1")}});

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
        }
    }
    registry.clear();
    return ok ? 0 : 1;
}
