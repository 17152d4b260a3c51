/*
 * A notice with a single button, which asks for confirmation before it runs the callback given at
 * construction. The labels are created empty, arranged by layOutNotice, and given their words by
 * retranslate(), which runs again at each language change. The free function activateAgain() has
 * the callback's signature and starts the session's logout.
 */
#include "app/interface/widgets/activation_refused_widget.h"

#include "app/interface/features/auth/controllers/auth_controller.h"
#include "app/interface/widgets/confirm_overlay.h"
#include "app/interface/widgets/connection_error_widget.h"
#include "app/presentation/l10n/app_localizations.h"
#include "morvel_shared/src/l10n/app_shared_localizations.h"
#include "platform/core/detached_task.h"
#include "platform/core/language.h"
#include "platform/core/service_registry.h"
#include "platform/widgets/material_symbols.h"
#include "platform/widgets/plain_text.h"
#include "platform/widgets/symbol_icon.h"
#include "platform/widgets/symbol_label.h"

#include <QPushButton>

namespace tessaro {

// Does nothing while no session controller is registered. The logout is a coroutine handed to
// detach(), so this can return before the logout has finished, and the caller gets no result.
void activateAgain() {
    auto& registry = platform::ServiceRegistry::instance();
    if (registry.isRegistered<AuthController>())
        platform::detach(registry.get<AuthController>().logout(), QStringLiteral("Activating again"));
}

ActivationRefusedWidget::ActivationRefusedWidget(std::function<void()> onActivateAgain, QWidget* parent)
    : QWidget(parent), m_onActivateAgain(std::move(onActivateAgain)), m_title(new platform::PlainLabel(this)),
      m_message(new platform::PlainLabel(this)),
      m_activate(new QPushButton(platform::symbolIcon(platform::symbols::logout), QString(), this)) {
    setObjectName(QStringLiteral("activationRefused"));
    auto* icon = new platform::SymbolLabel(platform::symbols::lock, 72,
                                           palette().color(QPalette::PlaceholderText), this);
    m_title->setObjectName(QStringLiteral("activationRefusedTitle"));
    m_message->setObjectName(QStringLiteral("activationRefusedMessage"));
    m_activate->setObjectName(QStringLiteral("activateAgainButton"));
    m_activate->setCursor(Qt::PointingHandCursor);
    connect(m_activate, &QPushButton::clicked, this, &ActivationRefusedWidget::confirm);
    // Must come before retranslate(): it gives the message the fixed width from which
    // fitNoticeMessage works out the height.
    layOutNotice(this, icon, m_title, m_message, m_activate);
    retranslate();
    // With this widget as the receiver, Qt drops the connection when the widget is destroyed.
    connect(&platform::LanguageSelection::instance(), &platform::LanguageSelection::changed, this,
            &ActivationRefusedWidget::retranslate);
}

void ActivationRefusedWidget::retranslate() {
    const auto& l = AppLocalizations::of();
    m_title->setText(l.activationRefusedTitle());
    m_message->setText(l.activationRefusedMessage());
    // The new text may wrap into another number of lines and the height is fixed, so it is worked
    // out again after each setText.
    fitNoticeMessage(m_message);
    m_activate->setText(l.activateAgain());
}

// The same words serve as the dialog's title and its confirm button. The callback is copied into
// the dialog, not moved, so the panel can ask again after a cancel. The dialog belongs to the
// window and not to this panel.
void ActivationRefusedWidget::confirm() {
    const auto& l = AppLocalizations::of();
    auto* dialog = ConfirmOverlay::ask(this, l.activateAgain(), l.confirmActivateAgainText(),
                                       morvel::AppSharedLocalizations::of().cancel(), l.activateAgain(),
                                       m_onActivateAgain);
    dialog->setObjectName(QStringLiteral("activateAgainDialog"));
}

} // namespace tessaro
