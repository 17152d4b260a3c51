#include "app/interface/widgets/connection_error_widget.h"

#include "app/interface/l10n/app_localizations.h"
#include "morvel_shared/src/l10n/app_shared_localizations.h"
#include "platform/core/language.h"
#include "platform/widgets/material_symbols.h"
#include "platform/widgets/symbol_icon.h"
#include "platform/widgets/symbol_label.h"
#include "platform/widgets/plain_text.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace tessaro {

namespace {

// Matched with their exact letter case.
const char* const kConnectionMarkers[] = {"SocketException",  "Connection refused", "Network is unreachable",
                                          "No route to host", "Failed host lookup", "timed out"};
// Matched in lower case.
const char* const kNoNetworkMarkers[] = {"network is unreachable", "no route to host",
                                         "no address associated", "failed host lookup", "getaddrinfo failed"};

} // namespace

bool ConnectionErrorWidget::isConnectionError(const LoadError* error) {
    if (!error)
        return false;
    if (error->kind == LoadError::Kind::Transport || error->isGatewayFailure())
        return true;
    for (const char* marker : kConnectionMarkers)
        if (error->text.contains(QLatin1String(marker), Qt::CaseSensitive))
            return true;
    return false;
}

ConnectionErrorType ConnectionErrorWidget::_detectErrorType(const LoadError& error) {
    const QString lowered = error.text.toLower();
    for (const char* marker : kNoNetworkMarkers)
        if (lowered.contains(QLatin1String(marker)))
            return ConnectionErrorType::noNetwork;
    return ConnectionErrorType::serverUnavailable;
}

QPushButton* newRetryButton(const QString& objectName, std::function<void()> onRetry, QWidget* parent) {
    auto* button = new QPushButton(platform::symbolIcon(platform::symbols::refresh), QString(), parent);
    button->setObjectName(objectName);
    button->setCursor(Qt::PointingHandCursor);
    QObject::connect(button, &QPushButton::clicked, button, [retry = std::move(onRetry)] {
        if (retry)
            retry();
    });
    return button;
}

ConnectionErrorWidget* ConnectionErrorWidget::fromError(const LoadError& error, std::function<void()> onRetry,
                                                        QWidget* parent) {
    return new ConnectionErrorWidget(std::move(onRetry), _detectErrorType(error), parent);
}

ConnectionErrorWidget::ConnectionErrorWidget(std::function<void()> onRetry, ConnectionErrorType errorType,
                                             QWidget* parent)
    : QWidget(parent), m_errorType(errorType), m_title(new platform::PlainLabel(this)), m_message(new platform::PlainLabel(this)),
      m_retry(newRetryButton(QStringLiteral("retryButton"), std::move(onRetry), this)) {
    setObjectName(QStringLiteral("connectionError"));
    const bool noNetwork = errorType == ConnectionErrorType::noNetwork;
    auto* icon =
        new platform::SymbolLabel(noNetwork ? platform::symbols::wifiOff : platform::symbols::cloudOff, 72,
                                  palette().color(QPalette::PlaceholderText), this);
    icon->setObjectName(QStringLiteral("connectionErrorIcon"));
    m_title->setObjectName(QStringLiteral("connectionErrorTitle"));
    QFont titleFont = m_title->font();
    titleFont.setPixelSize(24); // the small headline
    m_title->setFont(titleFont);
    m_title->setAlignment(Qt::AlignCenter);
    m_message->setObjectName(QStringLiteral("connectionErrorMessage"));
    m_message->setAlignment(Qt::AlignCenter);
    m_message->setWordWrap(true);
    m_message->setFixedWidth(420);

    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(16);
    layout->addStretch();
    layout->addWidget(icon, 0, Qt::AlignHCenter);
    layout->addWidget(m_title, 0, Qt::AlignHCenter);
    layout->addWidget(m_message, 0, Qt::AlignHCenter);
    layout->addSpacing(8);
    layout->addWidget(m_retry, 0, Qt::AlignHCenter);
    layout->addStretch();
    retranslate();
    connect(&platform::LanguageSelection::instance(), &platform::LanguageSelection::changed, this,
            &ConnectionErrorWidget::retranslate);
}

void ConnectionErrorWidget::retranslate() {
    const auto& l = AppLocalizations::of();
    const bool noNetwork = m_errorType == ConnectionErrorType::noNetwork;
    m_title->setText(noNetwork ? l.noNetworkTitle() : l.serverUnavailableTitle());
    m_message->setText(noNetwork ? l.noNetworkMessage() : l.serverUnavailableMessage());
    // A wrapped text centred in the column: as tall as its lines at its width.
    m_message->setFixedHeight(m_message->heightForWidth(m_message->width()));
    m_retry->setText(morvel::AppSharedLocalizations::of().retry());
}

} // namespace tessaro
