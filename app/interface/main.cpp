#include "app/domain/services/api_service.h"
#include "app/domain/services/settings.h"
#include "app/interface/app.h"
#include "app/interface/splash_screen.h"
#include "app/interface/startup.h"
#include "app/interface/theme/app_theme.h"
#include "app/interface/theme/theme_mode.h"
#include "app/presentation/l10n/app_localizations.h"
#include "platform/core/background_priority.h"
#include "platform/core/credential_store.h"
#include "platform/core/file_cache.h"
#include "platform/core/freed_memory.h"
#include "platform/core/http_client.h"
#include "platform/core/logger.h"
#include "platform/core/off_thread.h"
#include "platform/core/preference_store.h"
#include "platform/core/service_registry.h"
#include "platform/core/single_instance.h"
#include "platform/widgets/first_frame.h"
#include "platform/widgets/window_geometry.h"
#include "tessaro/version.h"

#include <QApplication>
#include <QMessageBox>
#include <QStandardPaths>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>

#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>

namespace {

// A start-up failure must never end the program silently.
void reportStartupFailure(const QString& text) {
    std::fprintf(stderr, "Tessaro: start-up failed: %s\n", qPrintable(text));
    const QString platformName = QGuiApplication::platformName();
    if (platformName == u"offscreen" || platformName == u"minimal")
        return;
    // The text may quote a file or a server: shown as it stands, never as markup.
    QMessageBox box(QMessageBox::Critical, QStringLiteral("Tessaro"),
                    tessaro::AppLocalizations::of().startupFailed() + QStringLiteral("\n\n") + text);
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

// --version and --help answer before anything needs a screen; the exit status when one was asked.
std::optional<int> answerInformationFlags(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("Tessaro %s\n", tessaro::kVersion);
            return 0;
        }
        if (std::strcmp(argv[i], "--help") == 0) {
            std::printf("usage: tessaro [--version] [--help]\n"
                        "Opens Tessaro, the monthly ingredient consumption of the coffee machines. A second\n"
                        "start brings the running window forward instead of opening another.\n"
                        "  --version  print the version and exit\n"
                        "  --help     print this text and exit\n");
            return 0;
        }
    }
    return std::nullopt;
}

// The running window comes forward, also from the taskbar.
void bringForward(QWidget* window) {
    if (!window)
        return;
    window->setWindowState((window->windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    window->show();
    window->raise();
    window->activateWindow();
}

} // namespace

int main(int argc, char** argv) {
    platform::giveBackFreedMemoryAsItGoes();
    platform::runAsInterface();
    if (const std::optional<int> status = answerInformationFlags(argc, argv))
        return *status;
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Tessaro"));
    QApplication::setApplicationName(QStringLiteral("Tessaro"));
    QApplication::setApplicationVersion(QString::fromLatin1(tessaro::kVersion));
    QGuiApplication::setDesktopFileName(QStringLiteral("com.tessaro.Tessaro"));

    // Two copies would share the kept months and the settings: a second start raises the first.
    platform::SingleInstance instance(QStringLiteral("tessaro.socket"));
    if (!instance.claim()) {
        std::fprintf(stderr, "Tessaro is already running: its window was brought forward.\n");
        return 0;
    }
    std::unique_ptr<tessaro::TessaroApp> frame;
    QObject::connect(&instance, &platform::SingleInstance::anotherStart, &app, [&frame] {
        std::fprintf(stderr, "Tessaro: another start brought this window forward.\n");
        bringForward(frame ? frame->window() : nullptr);
    });

    // Fonts and the other theme are prepared beside the first screen; on our own threads, as all
    // work aside, not on Qt's shared pool that painting waits on (bench/startup).
    QFuture<void> warmUp = QtConcurrent::run(&platform::asideThreads(), &tessaro::AppTheme::warmUp);
    auto* themeMode = new tessaro::ThemeMode(&app);

    auto& registry = platform::ServiceRegistry::instance();
    auto preferences = std::make_shared<platform::PreferenceStore>();
    registry.registerInstance<platform::PreferenceStore>(preferences);
    auto settings = std::make_shared<tessaro::Settings>(preferences);
    registry.registerInstance<tessaro::Settings>(settings);
    registry.registerInstance<platform::CredentialStore>(
        std::make_shared<platform::KeychainCredentialStore>(QStringLiteral("Tessaro")));
    // The months last loaded, for when the data server cannot be reached.
    registry.registerLazy<platform::FileCache>([] {
        return std::make_shared<platform::FileCache>(
            QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + QStringLiteral("/months"),
            tessaro::kMonthCacheBytes);
    });
    registry.registerLazy<platform::HttpClient>(
        [settings] { return std::make_shared<platform::HttpClient>(tessaro::answerLimits(*settings)); });

    // The window and its splash show at once; start-up reads the stored key meanwhile, and the
    // splash decides once it has (bench/startup).
    frame = std::make_unique<tessaro::TessaroApp>(tessaro::SplashScreen::kDelay, themeMode);
    new platform::WindowGeometry(frame->window(), settings->bytes(tessaro::Settings::Key::WindowGeometry),
                                 [settings](const QByteArray& geometry) {
                                     try {
                                         settings->setBytes(tessaro::Settings::Key::WindowGeometry, geometry);
                                     } catch (const platform::Error& error) {
                                         platform::logLine(QStringLiteral("Saving the window's place: ") +
                                                           error.toString());
                                     }
                                 });
    // For timing start-up: the program ends once its first frame is painted and start-up is over
    // (whichever comes last), with start-up's status.
    const bool endAfterFirstFrame = qEnvironmentVariableIsSet("TESSARO_EXIT_AFTER_FIRST_FRAME");
    bool painted = false;
    bool started = false;
    int failure = 0;
    const auto endIfTimed = [&] {
        if (endAfterFirstFrame && painted && started)
            QCoreApplication::exit(failure);
    };
    if (endAfterFirstFrame)
        platform::noteFirstFrame(frame->window(), [&] {
            painted = true;
            endIfTimed();
        });
    frame->show();

    auto start = [&]() -> QCoro::Task<> {
        try {
            co_await tessaro::runStartup();
        } catch (const std::exception& error) {
            reportStartupFailure(QString::fromUtf8(error.what()));
            failure = 1;
            QCoreApplication::exit(failure);
        }
        started = true;
        endIfTimed();
    };
    // Begun once the splash is on screen (or at the latest after a moment, for a window that does
    // not paint): the key is read within the splash's pause, and the first frame waits for none of
    // it.
    std::optional<QCoro::Task<>> task;
    const auto begin = [&] {
        if (!task)
            task.emplace(start());
    };
    platform::afterNextPaint(frame->window(), begin);
    QTimer::singleShot(std::chrono::milliseconds(100), &app, begin);
    // The thread that prepared the fonts keeps font data of its own: it ends while the application
    // that owns that data is still there.
    const auto endAside = [&warmUp] {
        warmUp.waitForFinished();
        platform::asideThreads().waitForDone();
    };
    const int code = app.exec();
    endAside();
    frame.reset();
    registry.clear();
    return failure ? failure : code;
}
