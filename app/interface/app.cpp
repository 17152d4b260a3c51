/*
 * Builds the main window around a stack of screens driven by a router, sets the interface language
 * and Qt's own texts, and registers the named routes. Construction shows nothing: show opens the
 * first route and then the window. The router is also put in the process-wide service registry,
 * where other code can reach it without this object.
 */
#include "app/interface/app.h"

#include "app/interface/features/about/about_content.h"
#include "app/interface/features/analyses/analysis_section.h"
#include "app/interface/features/auth/controllers/pairing_controller.h"
#include "app/interface/features/auth/screens/pairing_screen.h"
#include "app/interface/features/dashboard/screens/dashboard_screen.h"
#include "app/interface/splash_screen.h"
#include "app/interface/theme/theme_mode.h"
#include "app/presentation/l10n/app_localizations.h"
#include "platform/core/http_client.h"
#include "platform/core/language.h"
#include "platform/core/service_registry.h"
#include "platform/widgets/router.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace tessaro {

// Members are initialised in the order the class declares them: the window, the stack inside it,
// then the router working on that stack. Changing that order would use one before it exists. A
// theme mode passed in is only pointed to and must outlive its use here; one made here is a child
// of this object.
TessaroApp::TessaroApp(std::chrono::milliseconds splashDelay, ThemeMode* themeMode)
    : m_window(std::make_unique<QWidget>()), m_stack(new QStackedWidget(m_window.get())),
      m_router(new platform::Router(m_stack, platform::ServiceRegistry::instance(), this)),
      m_themeMode(themeMode ? themeMode : new ThemeMode(this)) {
    m_window->setObjectName(QStringLiteral("mainWindow"));
    m_window->setWindowTitle(kTitle);
    m_window->resize(1280, 800);
    m_window->setMinimumSize(800, 560);
    auto* layout = new QVBoxLayout(m_window.get());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_stack);

    auto& language = platform::LanguageSelection::instance();
    language.setSupported({QStringLiteral("en"), QStringLiteral("fr")});
    language.updateFromSystem();
    // Called by hand for the starting language, because the connection below is made after it was
    // set and reports later changes only.
    loadToolkitTexts(language.current());
    connect(&language, &platform::LanguageSelection::changed, this, &TessaroApp::loadToolkitTexts);

    addRoutes(splashDelay);
}

TessaroApp::~TessaroApp() {
    // Screens go before the router that built them; route-bound services go right after them,
    // not later from the event loop, when the services they use may be gone.
    m_window.reset();
    platform::ServiceRegistry::instance().releaseRoutesNow();
}

void TessaroApp::addRoutes(std::chrono::milliseconds splashDelay) {
    auto& registry = platform::ServiceRegistry::instance();
    // The router is a child of this object, which deletes it. The empty deleter keeps the
    // registry's shared pointer from deleting it a second time, but does not keep it alive once
    // this object is gone.
    registry.registerInstance<platform::Router>(std::shared_ptr<platform::Router>(m_router, [](auto*) {}));
    // The HTTP client is looked up when the controller is made, not now, so it may be registered
    // after this call but must be there before the route opens.
    registry.registerForRoute<PairingController>(QStringLiteral("/pairing"), [] {
        return std::make_shared<PairingController>(
            platform::ServiceRegistry::instance().get<platform::HttpClient>());
    });

    m_router->addRoute(QStringLiteral("/"), [splashDelay] { return new SplashScreen(splashDelay); });
    m_router->addRoute(QStringLiteral("/pairing"), [] { return new PairingScreen(); });
    m_router->addRoute(QStringLiteral("/dashboard"), [] { return new DashboardScreen(); });
    // Each route keeps a reference to its kind, not a copy, so the entries of sectionKinds must
    // live as long as the routes.
    for (const SectionKind& kind : sectionKinds())
        m_router->addRoute(kind.route.toString(),
                           [&kind] { return kind.create(kind, std::nullopt, std::nullopt, true, nullptr); });
    m_router->addRoute(QStringLiteral("/about"), [] { return new AboutScreen(); });
}

void TessaroApp::show() {
    m_router->replaceAll(QStringLiteral("/"));
    m_window->show();
}

// Qt's own texts for its built-in controls (dialog buttons, context menus).
void TessaroApp::loadToolkitTexts(const QString& language) {
    // The old catalogue goes first, so a switch from "fr" to "en" leaves none installed. Removing
    // one that was never installed does nothing.
    QCoreApplication::removeTranslator(&m_toolkitTexts);
    // Qt's built-in texts are English already and need no catalogue.
    if (language == u"en")
        return;
    // For "fr" this looks for qtbase_fr in Qt's translations folder; if it cannot be loaded, the
    // controls stay in English.
    if (m_toolkitTexts.load(QStringLiteral("qtbase_") + language,
                            QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(&m_toolkitTexts);
}

} // namespace tessaro
