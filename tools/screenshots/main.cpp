// Renders Tessaro's screens offscreen to PNG files, in both themes and both languages, for the
// documentation. Usage: tessaro-screenshots OUTPUT_DIR
#include "app/core/theme/theme_mode.h"
#include "app/services/api_service.h"
#include "app/splash_screen.h"
#include "platform/credential_store.h"
#include "platform/language.h"
#include "platform/preference_store.h"
#include "platform/service_registry.h"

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

    tessaro::ThemeMode theme;
    bool ok = true;
    for (const bool dark : {false, true}) {
        theme.applyTheme(dark);
        for (const QString& language : {QStringLiteral("en"), QStringLiteral("fr")}) {
            platform::LanguageSelection::instance().update({language});
            const QString suffix = QStringLiteral("_%1_%2.png").arg(dark ? u"dark" : u"light", language);
            tessaro::SplashScreen splash(std::chrono::hours(1));
            ok &= save(splash, out.filePath(QStringLiteral("splash") + suffix));
        }
    }
    registry.clear();
    return ok ? 0 : 1;
}
