/*
 * Asks a yes-or-no question by laying a child widget over the whole window, which keeps clicks
 * from what lies beneath. No nested event loop runs: ask() returns at once, and a confirmation
 * arrives later through the callback. The buttons, the backdrop and Escape all end in close(),
 * which acts on the first call alone. The window owns the overlay until it deletes itself, so the
 * pointer from ask() must not be used once the question is answered.
 */
#include "app/interface/widgets/confirm_overlay.h"

#include "app/interface/theme/app_theme.h"
#include "platform/widgets/plain_text.h"

#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace tessaro {

ConfirmOverlay* ConfirmOverlay::ask(QWidget* anchor, const QString& title, const QString& text,
                                    const QString& cancel, const QString& confirm,
                                    std::function<void()> onConfirm) {
    // The anchor can be any widget inside the window: it serves only to find the top-level window
    // that gets covered.
    QWidget* window = anchor->window();
    auto* overlay = new ConfirmOverlay(window, std::move(onConfirm));
    auto* titleLabel = new platform::PlainLabel(title, overlay->m_card);
    titleLabel->setObjectName(QStringLiteral("dialogTitle"));
    QFont titleFont = titleLabel->font();
    titleFont.setPixelSize(24);
    titleLabel->setFont(titleFont);
    auto* textLabel = new platform::PlainLabel(text, overlay->m_card);
    textLabel->setObjectName(QStringLiteral("dialogText"));
    textLabel->setWordWrap(true);
    auto* cancelButton = new QPushButton(cancel, overlay->m_card);
    cancelButton->setObjectName(QStringLiteral("dialogCancel"));
    cancelButton->setFlat(true);
    auto* confirmButton = new QPushButton(confirm, overlay->m_card);
    confirmButton->setObjectName(QStringLiteral("dialogConfirm"));
    confirmButton->setDefault(true);
    connect(cancelButton, &QPushButton::clicked, overlay, [overlay] { overlay->close(false); });
    connect(confirmButton, &QPushButton::clicked, overlay, [overlay] { overlay->close(true); });

    auto* layout = new QVBoxLayout(overlay->m_card);
    layout->setContentsMargins(24, 24, 24, 20);
    layout->setSpacing(16);
    layout->addWidget(titleLabel);
    layout->addWidget(textLabel);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cancelButton);
    buttons->addWidget(confirmButton);
    layout->addLayout(buttons);

    // No layout of the window manages the overlay, so its size is set by hand, here at first and
    // in eventFilter afterwards. raise() then puts it above its siblings.
    overlay->setGeometry(window->rect());
    overlay->show();
    overlay->raise();
    // Focus has to move into the overlay for Escape to work: a key the button does not use goes up
    // to the parent widgets and so reaches keyPressEvent.
    confirmButton->setFocus();
    return overlay;
}

ConfirmOverlay::ConfirmOverlay(QWidget* window, std::function<void()> onConfirm)
    : QWidget(window), m_card(new QFrame(this)), m_onConfirm(std::move(onConfirm)) {
    setObjectName(QStringLiteral("confirmOverlay"));
    m_card->setObjectName(QStringLiteral("card"));
    m_card->setFixedWidth(400);
    // The application's sheet also styles #card, with a 12-pixel radius. A sheet set on the widget
    // itself wins over it, so dialogs get 28.
    m_card->setStyleSheet(
        QStringLiteral("QFrame#card { background: %1; border-radius: 28px; }")
            .arg(palette().color(QPalette::Midlight).name())); // the raised surface of dialogs
    auto* centre = new QVBoxLayout(this);
    centre->addStretch();
    centre->addWidget(m_card, 0, Qt::AlignHCenter);
    centre->addStretch();
    // The window reports its resizes through this filter. Qt removes the filter by itself when the
    // overlay is destroyed.
    window->installEventFilter(this);
    setFocusPolicy(Qt::StrongFocus);
}

bool ConfirmOverlay::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parent() && event->type() == QEvent::Resize)
        setGeometry(parentWidget()->rect());
    // False lets the event go on, so the window still handles its own resize.
    return false;
}

// A press on the card that none of its children takes also comes up here, in the overlay's
// coordinates, so the position has to be tested.
void ConfirmOverlay::mousePressEvent(QMouseEvent* event) {
    // The backdrop: outside the card, a click dismisses.
    if (!m_card->geometry().contains(event->position().toPoint()))
        close(false);
}

void ConfirmOverlay::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape)
        close(false);
    else
        QWidget::keyPressEvent(event);
}

// A parent is painted before its children, so the translucent colour dims the window and leaves
// the card clear.
void ConfirmOverlay::paintEvent(QPaintEvent*) {
    QPainter(this).fillRect(rect(), AppTheme::colour(ColourRole::Scrim));
}

// The dialog goes first; the confirmed action comes after.
void ConfirmOverlay::close(bool confirmed) {
    // Deletion waits for the event loop, so a second click or Escape could arrive before it. The
    // flag keeps the callback from running twice.
    if (m_closing)
        return;
    m_closing = true;
    hide();
    // Not a plain delete: a child button's signal or one of the overlay's own event handlers is
    // still running. It also keeps m_onConfirm alive during the call below.
    deleteLater();
    // An empty callback is allowed: confirming then just closes the dialog.
    if (confirmed && m_onConfirm)
        m_onConfirm();
}

} // namespace tessaro
