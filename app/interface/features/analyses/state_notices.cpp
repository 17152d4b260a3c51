/*
 * Builds the widgets that stand in a section's body when there is no fresh month to show, and the
 * banner that goes above a saved one. Each builder returns one outer widget created under the
 * given parent, with the retry function handed on to the button or widget that offers it. For a
 * failed load, buildErrorNotice picks among three widgets by the kind of error and the section's
 * own flag; the error card is the only one of them assembled here.
 */
#include "app/interface/features/analyses/state_notices.h"

#include "app/interface/features/analyses/loading_notice.h"

#include "app/interface/theme/app_theme.h"
#include "app/interface/widgets/activation_refused_widget.h"
#include "app/interface/widgets/connection_error_widget.h"
#include "app/interface/widgets/offline_banner.h"
#include "app/presentation/l10n/app_localizations.h"
#include "morvel_shared/src/l10n/app_shared_localizations.h"
#include "platform/widgets/material_symbols.h"
#include "platform/widgets/plain_text.h"
#include "platform/widgets/symbol_label.h"

#include <QFrame>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace tessaro {

namespace {

// Returns the scroll area, not the card: the card sits in a holder and the holder in the scroll
// area.
QWidget* buildErrorCard(const LoadError& error, std::function<void()> retry, QWidget* parent) {
    // Made without a parent; the holder's layout adopts the card further down, and the scroll area
    // then takes the holder.
    auto* card = new QFrame;
    card->setObjectName(QStringLiteral("loadingErrorCard"));
    // In the theme's error colours, so the card reads on a dark window as on a light one.
    const auto& scheme = AppTheme::current().scheme;
    // The selectors name this card, so the colours reach its frame and the labels inside it but no
    // other widget. They are read once, when the card is built.
    card->setStyleSheet(QStringLiteral("QFrame#loadingErrorCard { background: %1; border-radius: 12px; }"
                                       "QFrame#loadingErrorCard QLabel { color: %2; }")
                            .arg(scheme.errorContainer.name(), scheme.onErrorContainer.name()));
    auto* layout = new QVBoxLayout(card);
    layout->setContentsMargins(24, 24, 24, 24);
    layout->setSpacing(12);
    layout->addWidget(
        new platform::SymbolLabel(platform::symbols::errorOutline, 48, scheme.onErrorContainer, card), 0,
        Qt::AlignHCenter);
    auto* title = new platform::PlainLabel(AppLocalizations::of().loadingError(), card);
    title->setObjectName(QStringLiteral("loadingErrorTitle"));
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    layout->addWidget(title, 0, Qt::AlignHCenter);
    // The server's own words, whole: the card grows to them (and the section scrolls).
    auto* text = new platform::WrappedLabel(error.text, card);
    text->setObjectName(QStringLiteral("loadingErrorText"));
    text->setAlignment(Qt::AlignCenter);
    layout->addWidget(text);
    auto* button = newRetryButton(QStringLiteral("retryButton"), std::move(retry), card);
    button->setText(morvel::AppSharedLocalizations::of().retry());
    layout->addWidget(button, 0, Qt::AlignHCenter);
    auto* holder = new QWidget;
    auto* centre = new QVBoxLayout(holder);
    // Equal stretches above and below keep a short card in the middle of the height.
    centre->addStretch();
    centre->addWidget(card, 0, Qt::AlignHCenter);
    centre->addStretch();
    card->setMaximumWidth(520);
    // Measured after the contents are in, since the size hint depends on them. A hint of 400 lets
    // the card range from 400 to 520 pixels; a hint of 700 fixes it at 520.
    card->setMinimumWidth(std::min(520, card->sizeHint().width()));
    auto* scroll = new QScrollArea(parent);
    scroll->setObjectName(QStringLiteral("loadingErrorScroll"));
    scroll->setFocusPolicy(Qt::NoFocus); // the Retry button is the stop, not the page
    // The holder follows the size of the viewport, which gives the stretches room to centre the
    // card; when the card needs more height than that, the area scrolls.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(holder);
    scroll->viewport()->setAutoFillBackground(false);
    return scroll;
}

} // namespace

LoadingNotice* buildLoadingNotice(QWidget* parent) {
    return new LoadingNotice(parent);
}

QWidget* buildCancelledNotice(std::function<void()> retry, QWidget* parent) {
    auto* holder = new QWidget(parent);
    holder->setObjectName(QStringLiteral("sectionCancelled"));
    auto* layout = new QVBoxLayout(holder);
    layout->addStretch();
    auto* text = new platform::PlainLabel(AppLocalizations::of().loadCancelled(), holder);
    // Taken from the palette by role, so the muted colour suits a light or a dark window.
    text->setStyleSheet(QStringLiteral("color: palette(placeholder-text);"));
    layout->addWidget(text, 0, Qt::AlignCenter);
    // The button has the same object name as the one on the error card, so a lookup by that name
    // finds it in either state.
    auto* button = newRetryButton(QStringLiteral("retryButton"), std::move(retry), holder);
    button->setText(morvel::AppSharedLocalizations::of().retry());
    layout->addWidget(button, 0, Qt::AlignCenter);
    layout->addStretch();
    return holder;
}

// The order of the checks matters: refused access is settled first, whatever the flag says, and
// there the retry function goes unused.
QWidget* buildErrorNotice(const LoadError& error, bool errorCardForOtherErrors, std::function<void()> retry,
                          QWidget* parent) {
    // Retry cannot help a key the server refuses: only a new activation does.
    if (error.isAccessRefused())
        return new ActivationRefusedWidget(&activateAgain, parent);
    // With the flag off, each remaining error gets the connection notice. With it on, a connection
    // error still does, and only the others reach the card.
    if (!errorCardForOtherErrors || error.isConnectionError())
        return ConnectionErrorWidget::fromError(error, std::move(retry), parent);
    return buildErrorCard(error, std::move(retry), parent);
}

QWidget* buildNoDataNotice(bool inCard, QWidget* parent) {
    auto* holder = new QWidget(parent);
    holder->setObjectName(QStringLiteral("sectionNoData"));
    auto* outer = new QVBoxLayout(holder);
    // The widget that receives the symbol and text: the holder itself, or the card once one is
    // made.
    QWidget* box = holder;
    if (inCard) {
        auto* card = new QFrame(holder);
        card->setObjectName(QStringLiteral("noDataCard"));
        card->setProperty("card", true);
        outer->addWidget(card, 1);
        box = card;
    }
    // A widget can have only one layout. Without a card, the contents go into the holder's
    // existing layout; the card needs a new one of its own.
    auto* layout = box == holder ? outer : new QVBoxLayout(box);
    layout->addStretch();
    layout->addWidget(new platform::SymbolLabel(platform::symbols::inbox, 56,
                                                holder->palette().color(QPalette::PlaceholderText), box),
                      0, Qt::AlignHCenter);
    auto* text = new platform::PlainLabel(AppLocalizations::of().noDataForPeriod(), box);
    text->setObjectName(QStringLiteral("noDataText"));
    text->setAlignment(Qt::AlignCenter);
    layout->addWidget(text, 0, Qt::AlignHCenter);
    layout->addStretch();
    return holder;
}

// The content is moved under the new holder, which owns it from then on, so the caller places the
// returned widget instead of the content.
QWidget* withOfflineBanner(QWidget* content, const QDateTime& savedAt, std::function<void()> retry,
                           QWidget* parent) {
    auto* holder = new QWidget(parent);
    auto* column = new QVBoxLayout(holder);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    column->addWidget(new OfflineBanner(savedAt, std::move(retry), holder));
    // The stretch gives the content all the height the banner does not need.
    column->addWidget(content, 1);
    return holder;
}

} // namespace tessaro
