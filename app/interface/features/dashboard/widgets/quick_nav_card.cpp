/*
 * Draws a card with a soft shadow, a symbol on a tinted square and two texts that stay empty until
 * setTexts() fills them. The colours come in two ways. Shadow, square and symbol take theirs once,
 * in the constructor, while applyColours() writes the background, focus border and subtitle colour
 * into a style sheet and does so again when the palette changes.
 */
#include "app/interface/features/dashboard/widgets/quick_nav_card.h"

#include "app/interface/theme/app_theme.h"
#include "platform/widgets/plain_text.h"
#include "platform/widgets/symbol_label.h"

#include <QEvent>
#include <QGraphicsDropShadowEffect>
#include <QGuiApplication>
#include <QLabel>
#include <QVBoxLayout>

namespace tessaro {

QuickNavCard::QuickNavCard(char16_t symbol, const QColor& colour, QWidget* parent)
    : platform::ClickableFrame(parent), m_title(new platform::PlainLabel(this)),
      m_subtitle(new platform::PlainLabel(this)) {
    setFixedWidth(kWidth);
    setMinimumHeight(160);
    // The sheet in applyColours() picks the card by this property, so its frame rules pass over
    // the frames inside, and the object name stays free for the owner to set.
    setProperty("quickNavCard", true);
    auto* shadow = new QGraphicsDropShadowEffect(this);
    shadow->setBlurRadius(12);
    shadow->setOffset(0, 2);
    QColor shade = AppTheme::colour(ColourRole::Shadow);
    shade.setAlpha(30);
    shadow->setColor(shade);
    setGraphicsEffect(shadow);

    auto* square = new QFrame(this);
    square->setObjectName(QStringLiteral("cardSymbolSquare"));
    square->setFixedSize(48, 48);
    QColor tint = colour;
    // 26 of 255 is about a tenth: the square gets a faint tone, while the symbol on it is given
    // the full colour.
    tint.setAlpha(26);
    square->setStyleSheet(
        QStringLiteral("QFrame#cardSymbolSquare { background: rgba(%1, %2, %3, %4); border-radius: 8px; }")
            .arg(tint.red())
            .arg(tint.green())
            .arg(tint.blue())
            .arg(tint.alpha()));
    auto* squareLayout = new QVBoxLayout(square);
    squareLayout->setContentsMargins(0, 0, 0, 0);
    squareLayout->addWidget(new platform::SymbolLabel(symbol, 28, colour, square), 0, Qt::AlignCenter);

    QFont titleFont = m_title->font();
    titleFont.setPixelSize(16);
    titleFont.setBold(true);
    m_title->setFont(titleFont);
    m_title->setObjectName(QStringLiteral("cardTitle"));
    m_subtitle->setObjectName(QStringLiteral("cardSubtitle"));
    m_subtitle->setWordWrap(true);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 20, 20, 20);
    layout->setSpacing(6);
    layout->addWidget(square);
    layout->addSpacing(10);
    layout->addWidget(m_title);
    layout->addWidget(m_subtitle);
    // Takes up the height beyond what the content needs, so the texts stay close under the square.
    layout->addStretch();
    applyColours();
}

void QuickNavCard::setTexts(const QString& title, const QString& subtitle) {
    m_title->setText(title);
    m_subtitle->setText(subtitle);
}

void QuickNavCard::changeEvent(QEvent* event) {
    ClickableFrame::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        applyColours();
}

void QuickNavCard::applyColours() {
    const QString sheet =
        QStringLiteral("QFrame[quickNavCard=\"true\"] { background: %1; border-radius: 12px; }"
                       "QFrame[quickNavCard=\"true\"]:focus { border: 2px solid %2; }"
                       "QLabel#cardSubtitle { color: %3; }")
            .arg(AppTheme::css(ColourRole::CardSurface),
                 QGuiApplication::palette().color(QPalette::Highlight).name(),
                 AppTheme::css(ColourRole::MutedText));
    // Setting a sheet makes Qt style the card again, which can bring another palette change to
    // changeEvent(). Skipping an equal sheet ends that circle.
    if (styleSheet() != sheet)
        setStyleSheet(sheet);
}

} // namespace tessaro
