/*
 * Builds the About page: a header above a scrolling, centred column of two cards, one for the
 * program's identity and one for contact. The constructor creates the widgets once, mostly without
 * text; retranslate() then fills in the texts and tint() the coloured symbols. Both run again
 * later, the first when the interface language changes and the second on a palette or style
 * change. Copying and link opening go through the functions in m_platform, so both buttons work
 * the same with replaced facilities.
 */
#include "about_content.h"

#include "contact.h"
#include "contact_qr.h"
#include "morvel_shared/src/l10n/app_shared_localizations.h"
#include "morvel_shared/src/widgets/section_header.h"
#include "platform/core/detached_task.h"
#include "platform/core/language.h"
#include "platform/widgets/material_symbols.h"
#include "platform/widgets/plain_text.h"
#include "platform/widgets/scroll_page.h"
#include "platform/widgets/symbol_icon.h"
#include "platform/widgets/symbol_label.h"
#include "platform/widgets/transient_message.h"

#include <QClipboard>
#include <QDesktopServices>
#include <QEvent>
#include <QFrame>
#include <QGraphicsDropShadowEffect>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

namespace morvel {

namespace {

constexpr int kQrSize = 120;

// Both cards carry the object name "card", so one style rule can cover them; the "section"
// property tells them apart.
QFrame* card(const QString& name, QWidget* parent) {
    auto* frame = new QFrame(parent);
    frame->setObjectName(QStringLiteral("card"));
    frame->setProperty("section", name);
    return frame;
}

// The button comes back without text or icon: retranslate() and tint() supply them. The button
// takes ownership of its shadow effect.
QPushButton* raisedButton(const QString& name, QWidget* parent) {
    auto* button = new QPushButton(parent);
    button->setObjectName(name);
    button->setCursor(Qt::PointingHandCursor);
    // Raised: a light shadow sets it off from the card it stands on.
    auto* shadow = new QGraphicsDropShadowEffect(button);
    shadow->setBlurRadius(6);
    shadow->setOffset(0, 1);
    QColor shade = button->palette().color(QPalette::Shadow);
    // An alpha of 60 out of 255 leaves the shadow about 24% opaque.
    shade.setAlpha(60);
    shadow->setColor(shade);
    button->setGraphicsEffect(shadow);
    return button;
}

} // namespace

AboutContent::Platform AboutContent::Platform::system() {
    // The text is taken by value so that it lives in the coroutine's own frame. The lambda
    // captures nothing, so the coroutine does not depend on the lambda object staying alive.
    return {[](QString text) -> QCoro::Task<> {
                QGuiApplication::clipboard()->setText(text);
                co_return;
            },
            [](const QUrl& url) { QDesktopServices::openUrl(url); }};
}

AboutContent::AboutContent(Text applicationName, Text subtitle, Text description, char16_t icon,
                           QString mailSubject, bool isSidebarVisible, Platform platform, QWidget* parent)
    : QWidget(parent), m_applicationName(std::move(applicationName)), m_subtitle(std::move(subtitle)),
      m_description(std::move(description)), m_mailSubject(std::move(mailSubject)),
      m_platform(std::move(platform)), m_header(new SectionHeader(isSidebarVisible, this)) {
    setObjectName(QStringLiteral("aboutContent"));
    connect(m_header, &SectionHeader::sidebarToggleRequested, this, &AboutContent::sidebarToggleRequested);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 24, 24, 0);
    layout->setSpacing(16);
    layout->addWidget(m_header);

    QWidget* page = platform::addScrollPage(layout, this);
    auto* centre = new QHBoxLayout(page);
    centre->setContentsMargins(0, 0, 0, 24);
    auto* column = new QWidget(page);
    column->setMaximumWidth(600);
    auto* columnLayout = new QVBoxLayout(column);
    columnLayout->setContentsMargins(0, 0, 0, 0);
    columnLayout->setSpacing(16);
    // The column has the only stretch factor, so it takes the width first, up to its 600 pixels;
    // the two stretches share what is left. On a page 1000 pixels wide, each side gets 200.
    centre->addStretch();
    centre->addWidget(column, 1);
    centre->addStretch();

    // What the program is.
    auto* identity = card(QStringLiteral("identity"), column);
    auto* identityLayout = new QVBoxLayout(identity);
    identityLayout->setContentsMargins(24, 24, 24, 24);
    identityLayout->setSpacing(8);
    m_icon = new platform::SymbolLabel(icon, 64, identity);
    m_icon->setObjectName(QStringLiteral("aboutIcon"));
    identityLayout->addWidget(m_icon, 0, Qt::AlignHCenter);
    m_name = new platform::PlainLabel(identity);
    m_name->setObjectName(QStringLiteral("aboutName"));
    QFont nameFont = m_name->font();
    nameFont.setPixelSize(28);
    nameFont.setBold(true);
    m_name->setFont(nameFont);
    identityLayout->addWidget(m_name, 0, Qt::AlignHCenter);
    m_subtitleLabel = new platform::PlainLabel(identity);
    m_subtitleLabel->setObjectName(QStringLiteral("aboutSubtitle"));
    identityLayout->addWidget(m_subtitleLabel, 0, Qt::AlignHCenter);
    m_versionLabel = new platform::PlainLabel(identity);
    m_versionLabel->setObjectName(QStringLiteral("aboutVersion"));
    m_versionLabel->setStyleSheet(QStringLiteral("color: palette(placeholder-text);"));
    // Hidden until setVersion() brings a non-empty version. retranslate() writes this label even
    // when m_version is empty, so hiding it is what keeps a lone "Version " off the page.
    m_versionLabel->hide();
    identityLayout->addWidget(m_versionLabel, 0, Qt::AlignHCenter);
    m_descriptionLabel = new platform::PlainLabel(identity);
    m_descriptionLabel->setObjectName(QStringLiteral("aboutDescription"));
    m_descriptionLabel->setWordWrap(true);
    m_descriptionLabel->setAlignment(Qt::AlignCenter);
    identityLayout->addSpacing(8);
    identityLayout->addWidget(m_descriptionLabel);
    columnLayout->addWidget(identity);

    // How to reach the makers.
    auto* contact = card(QStringLiteral("contact"), column);
    auto* contactLayout = new QVBoxLayout(contact);
    contactLayout->setContentsMargins(24, 24, 24, 24);
    m_contactHeading = new platform::PlainLabel(contact);
    QFont headingFont = m_contactHeading->font();
    headingFont.setPixelSize(18);
    headingFont.setBold(true);
    m_contactHeading->setFont(headingFont);
    contactLayout->addWidget(m_contactHeading);
    auto* row = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    auto* addressLine = new QHBoxLayout;
    addressLine->addWidget(new platform::SymbolLabel(platform::symbols::email, 20, contact));
    // Set once here, because the address is the same in every language; retranslate() leaves it
    // and the QR code alone.
    auto* address = new platform::PlainLabel(contactEmail(), contact);
    address->setObjectName(QStringLiteral("contactEmail"));
    address->setTextInteractionFlags(Qt::TextSelectableByMouse);
    addressLine->addWidget(address, 1);
    left->addLayout(addressLine);
    auto* buttons = new QHBoxLayout;
    m_copy = raisedButton(QStringLiteral("copyEmailButton"), contact);
    m_send = raisedButton(QStringLiteral("sendEmailButton"), contact);
    // A clicked signal cannot await a coroutine, so the task is handed to detach() with a
    // description of the work.
    connect(m_copy, &QPushButton::clicked, this,
            [this] { platform::detach(copyEmail(), QStringLiteral("Copying the contact address")); });
    connect(m_send, &QPushButton::clicked, this, &AboutContent::sendEmail);
    buttons->addWidget(m_copy);
    buttons->addWidget(m_send);
    buttons->addStretch();
    left->addLayout(buttons);
    row->addLayout(left, 1);
    auto* qr = new platform::PlainLabel(contact);
    qr->setObjectName(QStringLiteral("contactQr"));
    qr->setFixedSize(kQrSize, kQrSize);
    qr->setScaledContents(true);
    // Drawn at 4 pixels a module, then scaled to the fixed label size: a code 29 modules wide
    // gives (29 + 8) * 4 = 148 pixels, shown at 120. If the address cannot be encoded, the null
    // image becomes a null pixmap and the label stays blank.
    qr->setPixmap(QPixmap::fromImage(qrCodeImage(contactEmail(), 4)));
    row->addWidget(qr);
    contactLayout->addSpacing(8);
    contactLayout->addLayout(row);
    columnLayout->addWidget(contact);
    columnLayout->addStretch();

    // Both calls use the label and button pointers set above, so they must stay after the last
    // widget is created.
    retranslate();
    tint();
    connect(&platform::LanguageSelection::instance(), &platform::LanguageSelection::changed, this,
            &AboutContent::retranslate);
}

void AboutContent::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // A theme change sets the palette, then the style sheet, which polishes every widget again.
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange)
        tint();
}

// The symbols are given an explicit colour, so they are coloured anew from the current palette at
// each call. The palette's highlight serves as the primary colour.
void AboutContent::tint() {
    const QColor primary = palette().color(QPalette::Highlight);
    m_icon->setColor(primary);
    m_copy->setIcon(platform::symbolIcon(platform::symbols::contentCopy, primary));
    m_send->setIcon(platform::symbolIcon(platform::symbols::openInNew, primary));
}

void AboutContent::setSidebarVisible(bool visible) {
    m_header->setSidebarVisible(visible);
}

// The number is kept as well as shown, so that retranslate() can rebuild the label in another
// language. An empty version hides the label again.
void AboutContent::setVersion(QString version) {
    m_version = std::move(version);
    m_versionLabel->setText(AppSharedLocalizations::of().version(m_version));
    m_versionLabel->setVisible(!m_version.isEmpty());
}

// The application's own texts are functions, called anew here so that they can answer in the
// current language. All three must be set: calling an empty std::function throws.
void AboutContent::retranslate() {
    const auto& l = AppSharedLocalizations::of();
    m_header->setTitle(l.about());
    m_name->setText(m_applicationName());
    m_subtitleLabel->setText(m_subtitle());
    m_versionLabel->setText(l.version(m_version));
    m_descriptionLabel->setText(m_description());
    m_contactHeading->setText(l.contact());
    m_copy->setText(l.copy());
    m_send->setText(l.send());
}

// The widget may be destroyed while the copy is awaited. After the co_await, nothing may touch a
// member before the guarded pointer has been checked.
QCoro::Task<> AboutContent::copyEmail() {
    QPointer<AboutContent> self(this);
    // A local copy keeps the function object alive in the coroutine frame, even if the widget and
    // its m_platform go away during the wait.
    const auto copy = m_platform.copyToClipboard;
    co_await copy(contactEmail());
    // Said only while the section is still on screen.
    if (self)
        platform::showTransientMessage(self, AppSharedLocalizations::of().emailCopied());
}

// The subject was fixed at construction, so a language change does not alter it.
void AboutContent::sendEmail() {
    // Handed to the system; whether a mail program opens is not checked.
    m_platform.openLink(QUrl(mailtoLink(contactEmail(), m_mailSubject)));
}

} // namespace morvel
