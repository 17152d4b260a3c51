/*
 * Builds a strip with a cloud symbol, a selectable line of text and a Retry button, and keeps its
 * wording in the current language. The constructor sets up the frame and its children without any
 * words; retranslate then fills them in from the stored load time, once at the end of construction
 * and again at each language change. Pressing Retry runs the callback passed on to newRetryButton.
 */
#include "app/interface/widgets/offline_banner.h"

#include "app/interface/theme/app_theme.h"
#include "app/interface/widgets/connection_error_widget.h"
#include "app/presentation/l10n/app_localizations.h"
#include "morvel_shared/src/l10n/app_shared_localizations.h"
#include "platform/core/language.h"
#include "platform/widgets/material_symbols.h"
#include "platform/widgets/plain_text.h"
#include "platform/widgets/symbol_label.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace tessaro {

OfflineBanner::OfflineBanner(QDateTime loadedAt, std::function<void()> onRetry, QWidget* parent)
    : QFrame(parent), m_loadedAt(std::move(loadedAt)), m_text(new platform::PlainLabel(this)),
      m_retry(newRetryButton(QStringLiteral("offlineRetryButton"), std::move(onRetry), this)) {
    setObjectName(QStringLiteral("offlineBanner"));
    // The selector matches the object name set above. A bare QFrame rule would put the background
    // and border on the labels too, since QLabel is itself a QFrame.
    setStyleSheet(QStringLiteral("QFrame#offlineBanner { background: %1; border: 1px solid %2;"
                                 " border-radius: 8px; }"
                                 "QFrame#offlineBanner QLabel { color: %3; }")
                      .arg(AppTheme::css(ColourRole::NoticeSurface), AppTheme::css(ColourRole::NoticeBorder),
                           AppTheme::css(ColourRole::NoticeText)));
    m_text->setObjectName(QStringLiteral("offlineBannerText"));
    m_text->setWordWrap(true);
    m_text->setTextInteractionFlags(Qt::TextSelectableByMouse);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(12, 8, 8, 8);
    layout->setSpacing(10);
    layout->addWidget(new platform::SymbolLabel(platform::symbols::cloudOff, 22,
                                                AppTheme::colour(ColourRole::NoticeSymbol), this));
    // The stretch gives the text the spare width, which keeps the button at the far edge.
    layout->addWidget(m_text, 1);
    layout->addWidget(m_retry);

    retranslate();
    connect(&platform::LanguageSelection::instance(), &platform::LanguageSelection::changed, this,
            &OfflineBanner::retranslate);
}

QString OfflineBanner::text() const {
    return m_text->text();
}

void OfflineBanner::retranslate() {
    m_text->setText(AppLocalizations::of().offlineFiguresFrom(m_loadedAt));
    // Taken from the label just set, so assistive technology reads the same sentence that is
    // shown.
    setAccessibleName(m_text->text());
    m_retry->setText(morvel::AppSharedLocalizations::of().retry());
}

} // namespace tessaro
