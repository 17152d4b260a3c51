/*
 * Shows a pairing attempt and starts it on opening. Two paths feed the display: a change of the
 * controller's state, code or message calls rebuild, while a new expiry sets up a timer whose
 * ticks update remainingSeconds, which leads to rebuild as well. Rebuild makes new body widgets
 * only when the view changes and otherwise refreshes the labels in place. A language or palette
 * change empties m_view to force new widgets. The label pointers belong to the current body and
 * are null where its view has no such label.
 */
#include "app/interface/features/auth/screens/pairing_screen.h"

#include "app/interface/features/auth/controllers/pairing_controller.h"
#include "app/interface/theme/app_theme.h"
#include "app/interface/widgets/spinner.h"
#include "app/presentation/l10n/app_localizations.h"
#include "morvel_shared/src/l10n/app_shared_localizations.h"
#include "platform/core/detached_task.h"
#include "platform/core/language.h"
#include "platform/core/service_registry.h"
#include "platform/widgets/material_symbols.h"
#include "platform/widgets/plain_text.h"
#include "platform/widgets/symbol_label.h"

#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace tessaro {

namespace {

// A style sheet of its own: an application style sheet would override a palette colour.
void setTextColor(QLabel* label, const QColor& color) {
    const QString sheet = QStringLiteral("color: %1;").arg(color.name());
    if (label->styleSheet() != sheet) // every second otherwise, with the countdown
        label->setStyleSheet(sheet);
}

QLabel* centredText(const QString& objectName, QWidget* parent) {
    auto* label = new platform::PlainLabel(parent);
    label->setObjectName(objectName);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    label->setFont(AppTheme::font(TextStyle::bodyLarge));
    return label;
}

} // namespace

// m_controller has to be initialised before m_now, whose fallback clock holds a raw pointer to the
// controller. The shared_ptr member keeps that pointer valid for as long as the screen lives.
PairingScreen::PairingScreen(Clock now, std::chrono::milliseconds countdownInterval, QWidget* parent)
    : QWidget(parent), m_controller(platform::ServiceRegistry::instance().share<PairingController>()),
      m_now(now ? std::move(now) : Clock([controller = m_controller.get()] { return controller->now(); })),
      m_countdownInterval(countdownInterval), m_title(new platform::PlainLabel(this)),
      m_bodyLayout(new QVBoxLayout) {
    setObjectName(QStringLiteral("pairingScreen"));
    m_title->setObjectName(QStringLiteral("title"));
    m_title->setFont(AppTheme::font(TextStyle::titleLarge));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->addWidget(m_title);
    layout->addStretch();
    layout->addLayout(m_bodyLayout);
    layout->addStretch();

    // The connections are made before startPairing, which runs at once up to its first suspension
    // and may already change these values.
    const std::initializer_list<platform::ObservableBase*> shown{
        &m_controller->state, &m_controller->pairingCode, &m_controller->errorMessage, &remainingSeconds};
    for (platform::ObservableBase* value : shown)
        connect(value, &platform::ObservableBase::changed, this, &PairingScreen::rebuild);
    connect(&m_controller->expiresAt, &platform::ObservableBase::changed, this, &PairingScreen::watchExpiry);
    connect(&platform::LanguageSelection::instance(), &platform::LanguageSelection::changed, this,
            &PairingScreen::retranslate);

    retranslate();
    platform::detach(m_controller->startPairing(), QStringLiteral("Activation"));
    // Covers an expiry that the controller already held before the connection was made; without an
    // expiry no timer is started.
    watchExpiry();
}

PairingScreen::~PairingScreen() {
    // The base class deletes child objects only after this class's members are gone, so the timer
    // is removed first, while what its tick reads still exists.
    delete std::exchange(m_countdownTimer, nullptr);
}

QString PairingScreen::_formatCode(const QString& code) {
    // A code of 482913 is shown as "482 913".
    if (code.size() != 6)
        return code;
    return code.left(3) + QLatin1Char(' ') + code.right(3);
}

QString PairingScreen::formatCountdown(int seconds) {
    // The seconds are padded with a zero: 65 gives 65 / 60 = 1 and 65 % 60 = 5, so "1:05". The
    // input must not be negative, which _updateCountdown ensures for remainingSeconds.
    return QStringLiteral("%1:%2").arg(seconds / 60).arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

QColor PairingScreen::countdownColor(int seconds) {
    return seconds >= 30 ? AppTheme::colour(ColourRole::MutedText) : AppTheme::colour(ColourRole::Danger);
}

// Replaces the timer at each change of the expiry, so at most one is running. It can be deleted
// outright because its own tick calls _updateCountdown, not this method.
void PairingScreen::watchExpiry() {
    delete std::exchange(m_countdownTimer, nullptr);
    if (!m_controller->expiresAt.get())
        return; // remainingSeconds keeps its last value
    // Sets the first value at once, since the timer's first tick comes only after a full interval.
    _updateCountdown();
    m_countdownTimer = new QTimer(this);
    connect(m_countdownTimer, &QTimer::timeout, this, &PairingScreen::_updateCountdown);
    m_countdownTimer->start(m_countdownInterval);
}

void PairingScreen::_updateCountdown() {
    const auto& expiry = m_controller->expiresAt.get();
    if (!expiry)
        return;
    // Whole seconds, rounded toward zero, never negative.
    const qint64 ms = m_now().msecsTo(*expiry);
    // With 59,999 ms left this gives 59, and with 900 ms left it gives 0, so zero appears up to a
    // second before the expiry. Reaching zero does not end the attempt here; the view changes only
    // when the state does.
    remainingSeconds.set(ms > 0 ? int(ms / 1000) : 0);
}

// The code box is drawn in the theme's colours: a theme change while the code is shown redraws it.
void PairingScreen::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange) {
        // The colours are fixed in the widgets when they are built, so even an unchanged view has
        // to be made again.
        m_view.reset();
        rebuild();
    }
}

void PairingScreen::retranslate() {
    m_title->setText(AppLocalizations::of().deviceActivation());
    m_view.reset(); // every text of the body again
    rebuild();
}

// Maps the attempt's state to a view, swaps the body if that view is not the one shown, then fills
// in the values. An empty m_view differs from every view, so resetting it guarantees a new body on
// the next call.
void PairingScreen::rebuild() {
    View view = View::failure;
    switch (m_controller->state.get()) {
    case PairingState::idle:
    case PairingState::starting:
        view = View::starting;
        break;
    case PairingState::waitingApproval:
        view = View::waiting;
        break;
    case PairingState::claiming:
        view = View::claiming;
        break;
    case PairingState::completed:
        // Claimed, but the credentials could not be stored: that is no success to show.
        view = m_controller->errorMessage.get().isEmpty() ? View::completed : View::failure;
        break;
    case PairingState::rejected:
    case PairingState::expired:
    case PairingState::error:
        view = View::failure;
        break;
    }
    // The view's widgets are made when the view changes; the values in it are set every time, so
    // the indeterminate progress keeps running while the countdown ticks.
    if (m_view != view) {
        if (m_body) {
            // Deleted later: the click that led here may come from a button inside it.
            m_body->hide();
            m_bodyLayout->removeWidget(m_body);
            m_body->deleteLater();
        }
        // The old labels exist until the deferred deletion runs. Clearing the pointers keeps later
        // updates off them, and buildView then sets the ones the new view needs.
        m_statusText = m_code = m_countdown = m_message = nullptr;
        m_body = buildView(view);
        m_bodyLayout->addWidget(m_body);
        m_view = view;
    }

    const auto& l = AppLocalizations::of();
    switch (view) {
    case View::starting:
        m_statusText->setText(l.pairingStarting());
        break;
    case View::claiming:
        m_statusText->setText(l.pairingClaiming());
        break;
    case View::waiting: {
        m_code->setText(_formatCode(m_controller->pairingCode.get()));
        const int seconds = remainingSeconds.get();
        m_countdown->setText(formatCountdown(seconds));
        setTextColor(m_countdown, countdownColor(seconds));
        break;
    }
    case View::completed:
        break;
    case View::failure: {
        // For a rejected or expired attempt the state alone decides the text. Other failures,
        // including a claim whose credentials were not stored, show the controller's message. If
        // that message is set after the state, its own change signal calls rebuild again and fills
        // the label.
        const PairingState state = m_controller->state.get();
        m_message->setText(state == PairingState::rejected  ? l.pairingRejected()
                           : state == PairingState::expired ? l.pairingExpired()
                                                            : m_controller->errorMessage.get());
        break;
    }
    }
}

QWidget* PairingScreen::buildView(View view) {
    switch (view) {
    case View::starting:
    case View::claiming:
        return buildProgress(m_statusText);
    case View::waiting:
        return buildWaiting();
    case View::completed:
        return buildCompleted();
    case View::failure:
        break;
    }
    // Stands after the switch so that every path returns a widget.
    return buildFailure();
}

// Serves both the starting and the claiming view. The label is handed back through the reference
// so that rebuild can set its text right afterwards.
QWidget* PairingScreen::buildProgress(QLabel*& text) {
    auto* body = new QWidget(this);
    auto* layout = new QVBoxLayout(body);
    auto* spinner = new Spinner(40, body);
    spinner->setObjectName(QStringLiteral("pairingSpinner"));
    layout->addWidget(spinner, 0, Qt::AlignHCenter);
    layout->addSpacing(16);
    text = centredText(QStringLiteral("pairingStatus"), body);
    layout->addWidget(text);
    return body;
}

// Leaves the code and the countdown labels empty, as rebuild fills them straight after. The accent
// colour is read from the palette here, once per body.
QWidget* PairingScreen::buildWaiting() {
    auto* body = new QWidget(this);
    auto* layout = new QVBoxLayout(body);
    auto* instruction = centredText(QStringLiteral("pairingInstruction"), body);
    instruction->setText(AppLocalizations::of().pairingInstruction());
    layout->addWidget(instruction);
    layout->addSpacing(24);

    const QColor primary = palette().color(QPalette::Highlight);
    QColor tint = primary;
    // An opacity of 0.08 becomes an alpha() of about 20 on the 0 to 255 scale, and that integer is
    // what rgba() in the sheet receives.
    tint.setAlphaF(0.08f);
    auto* box = new QFrame(body);
    box->setObjectName(QStringLiteral("pairingCodeBox"));
    // The selector names this one box. A QLabel is a QFrame too, so a bare QFrame rule would also
    // draw the border around the code label inside it.
    box->setStyleSheet(
        QStringLiteral("QFrame#pairingCodeBox { background: rgba(%1, %2, %3, %4); border: 2px solid "
                       "%5; border-radius: 12px; }")
            .arg(tint.red())
            .arg(tint.green())
            .arg(tint.blue())
            .arg(tint.alpha())
            .arg(primary.name()));
    auto* boxLayout = new QVBoxLayout(box);
    boxLayout->setContentsMargins(32, 20, 32, 20);
    m_code = new platform::PlainLabel(box);
    m_code->setObjectName(QStringLiteral("pairingCode"));
    QFont codeFont = AppTheme::font(TextStyle::headlineLarge);
    codeFont.setPixelSize(40);
    codeFont.setBold(true);
    codeFont.setLetterSpacing(QFont::AbsoluteSpacing, 8);
    m_code->setFont(codeFont);
    setTextColor(m_code, primary);
    m_code->setTextInteractionFlags(Qt::TextSelectableByMouse);
    boxLayout->addWidget(m_code, 0, Qt::AlignCenter);
    layout->addWidget(box, 0, Qt::AlignHCenter);
    layout->addSpacing(16);

    m_countdown = centredText(QStringLiteral("pairingCountdown"), body);
    m_countdown->setFont(AppTheme::font(TextStyle::titleMedium));
    layout->addWidget(m_countdown);
    layout->addSpacing(16);

    auto* progress = new QProgressBar(body);
    progress->setObjectName(QStringLiteral("pairingProgress"));
    progress->setRange(0, 0); // indeterminate
    progress->setTextVisible(false);
    progress->setFixedWidth(240);
    layout->addWidget(progress, 0, Qt::AlignHCenter);
    return body;
}

// Needs no member pointer: the text does not depend on the state's values, and a new language
// builds the whole body again.
QWidget* PairingScreen::buildCompleted() {
    auto* body = new QWidget(this);
    auto* layout = new QVBoxLayout(body);
    auto* check = new platform::SymbolLabel(platform::symbols::checkCircle, 64,
                                            AppTheme::colour(ColourRole::Success), body);
    check->setObjectName(QStringLiteral("pairingSuccessIcon"));
    layout->addWidget(check, 0, Qt::AlignHCenter);
    layout->addSpacing(16);
    auto* text = centredText(QStringLiteral("pairingStatus"), body);
    text->setText(AppLocalizations::of().pairingSucceeded());
    layout->addWidget(text);
    return body;
}

QWidget* PairingScreen::buildFailure() {
    auto* body = new QWidget(this);
    auto* layout = new QVBoxLayout(body);
    auto* icon = new platform::SymbolLabel(platform::symbols::errorOutline, 64,
                                           AppTheme::colour(ColourRole::Danger), body);
    icon->setObjectName(QStringLiteral("pairingErrorIcon"));
    layout->addWidget(icon, 0, Qt::AlignHCenter);
    layout->addSpacing(16);
    m_message = centredText(QStringLiteral("pairingError"), body);
    m_message->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(m_message);
    layout->addSpacing(24);
    auto* retry = new QPushButton(morvel::AppSharedLocalizations::of().retry(), body);
    retry->setObjectName(QStringLiteral("retryButton"));
    // A retry keeps this controller and the screen's connections; startPairing only puts a new
    // service in place of the ended one.
    connect(retry, &QPushButton::clicked, this,
            [this] { platform::detach(m_controller->startPairing(), QStringLiteral("Activation")); });
    layout->addWidget(retry, 0, Qt::AlignHCenter);
    return body;
}

} // namespace tessaro
