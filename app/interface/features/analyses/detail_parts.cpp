/*
 * Builds the small pieces that detail cards are put together from: styled labels, a divider, a
 * scrolling body, the prompt to choose something and the two threshold chips. The label helpers
 * change the label they are given and return it, so calls can be nested, as in
 * greyed(namedLabel(...)). Widgets made here belong to the parent passed in, and callers hold
 * plain pointers.
 */
#include "app/interface/features/analyses/detail_parts.h"

#include "app/domain/utils/quantity_formatter.h"
#include "app/interface/widgets/status_dots.h"
#include "app/presentation/l10n/app_localizations.h"
#include "platform/widgets/material_symbols.h"
#include "platform/widgets/plain_text.h"
#include "platform/widgets/symbol_label.h"

#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

namespace tessaro {

QLabel* namedLabel(QWidget* parent, const char* name) {
    auto* l = new platform::PlainLabel(parent);
    l->setObjectName(QLatin1String(name));
    return l;
}

QLabel* greyed(QLabel* l) {
    // Replaces any style sheet the label already had, so it suits labels without one of their own.
    l->setStyleSheet(QStringLiteral("color: palette(placeholder-text);"));
    return l;
}

QLabel* wrapped(QLabel* l) {
    l->setWordWrap(true);
    return l;
}

QLabel* bold(QLabel* l) {
    QFont font = l->font();
    font.setBold(true);
    l->setFont(font);
    return l;
}

QFrame* divider(QWidget* parent) {
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    return line;
}

// The total takes over the title's font whole, family included, so that the two match on one line.
void setHeadlineFont(QWidget* title, QWidget* total) {
    QFont font = title->font();
    font.setPixelSize(18);
    font.setBold(true);
    title->setFont(font);
    total->setFont(font);
}

// The card must already have a QVBoxLayout: the cast below is unchecked, and a card with no layout
// would give a null pointer. The layout returned is the empty column inside the scroll area, for
// the caller to fill.
QVBoxLayout* addScrollingBody(QWidget* card) {
    auto* scroll = new QScrollArea(card);
    scroll->setObjectName(QStringLiteral("detailBody"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setFocusPolicy(Qt::NoFocus);
    // The column follows the width of the viewport, so its contents should wrap; what is still too
    // wide is cut off, with no bar to reach it.
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* column = new QWidget(scroll);
    auto* body = new QVBoxLayout(column);
    body->setContentsMargins(0, 0, 0, 0);
    scroll->setWidget(column);
    static_cast<QVBoxLayout*>(card->layout())->addWidget(scroll, 1);
    return body;
}

QWidget* buildSelectionPrompt(QWidget* parent, const QString& text) {
    auto* prompt = new QFrame(parent);
    prompt->setObjectName(QStringLiteral("selectionPrompt"));
    prompt->setProperty("card", true);
    auto* layout = new QVBoxLayout(prompt);
    // This stretch and the one at the end share the spare height, which keeps the symbol and text
    // in the middle.
    layout->addStretch();
    // Read once as a fixed colour, so a prompt already built keeps it after a change of palette.
    const QColor placeholder = QGuiApplication::palette().color(QPalette::PlaceholderText);
    layout->addWidget(new platform::SymbolLabel(platform::symbols::touchApp, 64, placeholder, prompt), 0,
                      Qt::AlignHCenter);
    auto* said = greyed(namedLabel(prompt, "selectionPromptText"));
    // An empty text stands for the usual request to select an ingredient.
    said->setText(text.isEmpty() ? AppLocalizations::of().selectIngredient() : text);
    said->setAlignment(Qt::AlignCenter);
    said->setWordWrap(true);
    layout->addWidget(said);
    layout->addStretch();
    return prompt;
}

QWidget* buildStatsChip(const ConsumptionStats& stats, const std::optional<QString>& unit, QWidget* parent) {
    auto* legend = new QWidget(parent);
    legend->setObjectName(QStringLiteral("statsChip"));
    auto* row = new QHBoxLayout(legend);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    // Makes one chip; the dots are what is seen, and the spoken status replaces them in the
    // accessible name.
    const auto chip = [&](const QString& dots, double threshold, const QColor& colour, const char* name,
                          const QString& spokenStatus) {
        const auto [value, unitText] = formatQuantityWithUnit(unit, threshold);
        auto* l = namedLabel(legend, name);
        // All three values go in by a single arg call, so a percent sign within one of them is not
        // taken for a placeholder.
        l->setText(QStringLiteral("%1 ≥ %2 %3/vis").arg(dots, value, unitText));
        QColor background = colour;
        // 38 of 255 is about 15 percent, a faint tint of the text's own colour. The style sheet
        // needs the HexArgb form of the name, since the plain form drops the alpha and would paint
        // text and background alike.
        background.setAlpha(38);
        l->setStyleSheet(
            QStringLiteral("QLabel { color: %1; background: %2; border-radius: 8px; padding: 2px 8px; }")
                .arg(colour.name(), background.name(QColor::HexArgb)));
        l->setAccessibleName(QStringLiteral("%1 ≥ %2 %3/vis").arg(spokenStatus, value, unitText));
        row->addWidget(l);
    };
    chip(QStringLiteral("●"), stats.thresholdElevated, elevatedTextColour(), "elevatedChip",
         AppLocalizations::of().statusWord(QStringLiteral("elevated")));
    chip(QStringLiteral("●●"), stats.thresholdCritical, criticalTextColour(), "criticalChip",
         AppLocalizations::of().statusWord(QStringLiteral("critical")));
    return legend;
}

} // namespace tessaro
