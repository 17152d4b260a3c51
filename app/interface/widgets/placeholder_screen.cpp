/*
 * Shows one title at the top of an otherwise empty page and writes it again at each language
 * change by calling the stored title function with the current texts.
 */
#include "app/interface/widgets/placeholder_screen.h"

#include "app/interface/l10n/app_localizations.h"
#include "app/interface/theme/app_theme.h"
#include "platform/core/language.h"

#include <QLabel>
#include <QVBoxLayout>

namespace tessaro {

PlaceholderScreen::PlaceholderScreen(Title title, QWidget* parent)
    : QWidget(parent), m_title(std::move(title)), m_titleLabel(new QLabel(this)) {
    m_titleLabel->setObjectName(QStringLiteral("title"));
    m_titleLabel->setFont(AppTheme::font(TextStyle::titleLarge));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->addWidget(m_titleLabel);
    layout->addStretch();
    retranslate();
    connect(&platform::LanguageSelection::instance(), &platform::LanguageSelection::changed, this,
            &PlaceholderScreen::retranslate);
}

void PlaceholderScreen::retranslate() {
    // m_title must hold a callable: an empty std::function throws here, and the constructor
    // already makes this call.
    m_titleLabel->setText(m_title(AppLocalizations::of()));
}

} // namespace tessaro
