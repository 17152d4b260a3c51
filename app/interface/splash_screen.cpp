/*
 * Shows the product's name and a spinner, then sends the router to the dashboard when an API key
 * is stored and to pairing when not. The constructor builds the screen and calls _checkAuth(),
 * which starts the clock and either decides at once or waits for start-up to register the
 * ApiService. decide() reads the key and lets the rest of the pause pass before it moves on.
 */
#include "app/interface/splash_screen.h"

#include "app/domain/services/api_service.h"
#include "app/interface/startup.h"
#include "app/interface/theme/app_theme.h"
#include "app/interface/widgets/analytics_symbol.h"
#include "app/interface/widgets/spinner.h"
#include "app/presentation/l10n/app_localizations.h"
#include "platform/core/language.h"
#include "platform/core/service_registry.h"
#include "platform/widgets/plain_text.h"
#include "platform/widgets/router.h"

#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace tessaro {

SplashScreen::SplashScreen(std::chrono::milliseconds delay, QWidget* parent)
    : QWidget(parent), m_subtitle(new platform::PlainLabel(this)) {
    setObjectName(QStringLiteral("splash"));
    auto* icon = new AnalyticsSymbol(80, this);
    icon->setObjectName(QStringLiteral("splashIcon"));
    auto* name = new platform::PlainLabel(QStringLiteral("Tessaro"), this);
    name->setObjectName(QStringLiteral("productName"));
    name->setFont(AppTheme::font(TextStyle::headlineLarge));
    m_subtitle->setObjectName(QStringLiteral("subtitle"));
    m_subtitle->setFont(AppTheme::font(TextStyle::bodyLarge));
    QPalette grey = m_subtitle->palette();
    grey.setColor(QPalette::WindowText, AppTheme::colour(ColourRole::MutedText));
    m_subtitle->setPalette(grey);

    auto* layout = new QVBoxLayout(this);
    // This stretch and the one at the end share the spare height, which keeps the block in the
    // middle.
    layout->addStretch();
    layout->addWidget(icon, 0, Qt::AlignHCenter);
    layout->addSpacing(24);
    layout->addWidget(name, 0, Qt::AlignHCenter);
    layout->addSpacing(8);
    layout->addWidget(m_subtitle, 0, Qt::AlignHCenter);
    layout->addSpacing(48);
    layout->addWidget(new Spinner(40, this), 0, Qt::AlignHCenter);
    layout->addStretch();

    retranslate();
    connect(&platform::LanguageSelection::instance(), &platform::LanguageSelection::changed, this,
            &SplashScreen::retranslate);
    _checkAuth(delay);
}

void SplashScreen::retranslate() {
    m_subtitle->setText(AppLocalizations::of().appSubtitle());
}

void SplashScreen::_checkAuth(std::chrono::milliseconds delay) {
    // Started before the services are looked for, so time spent waiting for them counts towards
    // the pause.
    m_shown.start();
    // Asked first because the change may already have been signalled before this screen existed,
    // and waiting for it would then never end.
    if (platform::ServiceRegistry::instance().isRegistered<ApiService>()) {
        decide(delay);
        return;
    }
    // Start-up is still reading the stored key.
    connect(&servicesReady(), &platform::ObservableBase::changed, this, [this, delay] {
        // A change that comes without the service is passed over, since decide() needs it; the
        // connection stays for the next one.
        if (platform::ServiceRegistry::instance().isRegistered<ApiService>())
            decide(delay);
    });
}

void SplashScreen::decide(std::chrono::milliseconds delay) {
    // The decision rests on the key as it is now, not after the pause, which counts from when the
    // splash showed. The timer belongs to the screen, so a screen that is gone before the pause
    // ends decides nothing.
    const bool hasKey = platform::ServiceRegistry::instance().get<ApiService>().hasApiKey();
    // With a delay of 1000 ms and 300 ms gone, 700 ms remain; with 1400 ms gone, the -400 is
    // raised to 0. Even then the timer fires from the event loop, so the route does not change
    // inside the constructor.
    const auto remaining =
        std::max(std::chrono::milliseconds(0), delay - std::chrono::milliseconds(m_shown.elapsed()));
    QTimer::singleShot(remaining, this, [hasKey] {
        // The router is looked up when the timer fires, so it need not be registered before then.
        platform::ServiceRegistry::instance().get<platform::Router>().replaceAll(
            hasKey ? QStringLiteral("/dashboard") : QStringLiteral("/pairing"));
    });
}

} // namespace tessaro
