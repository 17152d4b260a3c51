/*
 * Shows a failed connection as a full panel with a retry button, in one of two forms: no network,
 * or a server that does not answer. The form is given at construction and picks both the icon and
 * the words. The free functions build and size such a notice, and ActivationRefusedWidget uses two
 * of them as well. They depend on an order: layOutNotice fixes the message's width, the text is
 * set, and fitNoticeMessage then fixes its height.
 */
#include "app/interface/widgets/connection_error_widget.h"

#include "app/presentation/l10n/app_localizations.h"
#include "morvel_shared/src/l10n/app_shared_localizations.h"
#include "platform/core/language.h"
#include "platform/widgets/material_symbols.h"
#include "platform/widgets/plain_text.h"
#include "platform/widgets/symbol_icon.h"
#include "platform/widgets/symbol_label.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace tessaro {

// A null pointer means there is no error, and gives false.
bool ConnectionErrorWidget::isConnectionError(const LoadError* error) {
    return error && error->isConnectionError();
}

// There is no third answer: an error other than a missing network counts as an unavailable server,
// even one that isConnectionError() would reject. That test therefore belongs before this one.
ConnectionErrorType ConnectionErrorWidget::_detectErrorType(const LoadError& error) {
    return error.isNoNetwork() ? ConnectionErrorType::noNetwork : ConnectionErrorType::serverUnavailable;
}

// The button comes without a text: the caller sets it, and sets it again when the language
// changes. The callback moves into the connection and lives as long as the button, which the
// parent owns.
QPushButton* newRetryButton(const QString& objectName, std::function<void()> onRetry, QWidget* parent) {
    auto* button = new QPushButton(platform::symbolIcon(platform::symbols::refresh), QString(), parent);
    button->setObjectName(objectName);
    button->setCursor(Qt::PointingHandCursor);
    QObject::connect(button, &QPushButton::clicked, button, [retry = std::move(onRetry)] {
        // Calling an empty std::function throws, so a button without a callback does nothing when
        // clicked.
        if (retry)
            retry();
    });
    return button;
}

// The notice must not have a layout yet, since Qt refuses a second one. The equal stretches at the
// top and bottom keep the group in the middle of whatever height the panel gets.
void layOutNotice(QWidget* notice, QLabel* icon, QLabel* title, QLabel* message, QPushButton* action) {
    QFont titleFont = title->font();
    titleFont.setPixelSize(24); // the small headline
    title->setFont(titleFont);
    title->setAlignment(Qt::AlignCenter);
    message->setAlignment(Qt::AlignCenter);
    message->setWordWrap(true);
    // Takes effect at once, before the widget is shown, so fitNoticeMessage can already read 420
    // as the width.
    message->setFixedWidth(420);
    auto* layout = new QVBoxLayout(notice);
    layout->setSpacing(16);
    layout->addStretch();
    layout->addWidget(icon, 0, Qt::AlignHCenter);
    layout->addWidget(title, 0, Qt::AlignHCenter);
    layout->addWidget(message, 0, Qt::AlignHCenter);
    layout->addSpacing(8);
    layout->addWidget(action, 0, Qt::AlignHCenter);
    layout->addStretch();
}

// Needs the word wrap and the fixed width set by layOutNotice, since heightForWidth has no height
// to give for a label that does not wrap. Call it after each change of text: the height stays as
// it was until then.
void fitNoticeMessage(QLabel* message) {
    // A wrapped text centred in the column: as tall as its lines at its width.
    message->setFixedHeight(message->heightForWidth(message->width()));
}

// The new widget belongs to the parent; with a null parent the caller has to delete it.
ConnectionErrorWidget* ConnectionErrorWidget::fromError(const LoadError& error, std::function<void()> onRetry,
                                                        QWidget* parent) {
    return new ConnectionErrorWidget(std::move(onRetry), _detectErrorType(error), parent);
}

ConnectionErrorWidget::ConnectionErrorWidget(std::function<void()> onRetry, ConnectionErrorType errorType,
                                             QWidget* parent)
    : QWidget(parent), m_errorType(errorType), m_title(new platform::PlainLabel(this)),
      m_message(new platform::PlainLabel(this)),
      m_retry(newRetryButton(QStringLiteral("retryButton"), std::move(onRetry), this)) {
    setObjectName(QStringLiteral("connectionError"));
    const bool noNetwork = errorType == ConnectionErrorType::noNetwork;
    // The icon has no words, so it is chosen once here and retranslate() leaves it alone.
    auto* icon =
        new platform::SymbolLabel(noNetwork ? platform::symbols::wifiOff : platform::symbols::cloudOff, 72,
                                  palette().color(QPalette::PlaceholderText), this);
    icon->setObjectName(QStringLiteral("connectionErrorIcon"));
    m_title->setObjectName(QStringLiteral("connectionErrorTitle"));
    m_message->setObjectName(QStringLiteral("connectionErrorMessage"));
    layOutNotice(this, icon, m_title, m_message, m_retry);
    retranslate();
    connect(&platform::LanguageSelection::instance(), &platform::LanguageSelection::changed, this,
            &ConnectionErrorWidget::retranslate);
}

// Picks the texts from the stored type, so a language change keeps the kind of error shown. The
// retry word comes from the shared translations, the others from this application's own.
void ConnectionErrorWidget::retranslate() {
    const auto& l = AppLocalizations::of();
    const bool noNetwork = m_errorType == ConnectionErrorType::noNetwork;
    m_title->setText(noNetwork ? l.noNetworkTitle() : l.serverUnavailableTitle());
    m_message->setText(noNetwork ? l.noNetworkMessage() : l.serverUnavailableMessage());
    fitNoticeMessage(m_message);
    m_retry->setText(morvel::AppSharedLocalizations::of().retry());
}

} // namespace tessaro
