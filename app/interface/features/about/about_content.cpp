/*
 * Fills the shared About section with this application's name, symbol, texts and version, and
 * wraps it in a page that a route can open. The name and texts are passed as functions rather than
 * strings, so each call reads the catalogue current at that moment.
 */
#include "app/interface/features/about/about_content.h"

#include "app/presentation/l10n/app_localizations.h"
#include "platform/widgets/material_symbols.h"
#include "tessaro/version.h"

#include <QVBoxLayout>

namespace tessaro {

AboutContent::AboutContent(bool isSidebarVisible, Platform platform, QWidget* parent)
    : morvel::AboutContent(
          [] { return QStringLiteral("Tessaro"); }, [] { return AppLocalizations::of().appSubtitle(); },
          [] { return AppLocalizations::of().aboutDescription(); }, platform::symbols::analytics,
          QStringLiteral("Tessaro"), isSidebarVisible, std::move(platform), parent) {
    setVersion(QString::fromLatin1(kVersion));
}

AboutScreen::AboutScreen(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("aboutScreen"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // The section is told the sidebar is visible, and gets the platform's values from the system.
    layout->addWidget(new AboutContent(true, AboutContent::Platform::system(), this));
}

} // namespace tessaro
