#pragma once

#include "app/domain/models/machine_breakdown.h"

#include <QString>

#include <optional>

class QFrame;
class QLabel;
class QVBoxLayout;
class QWidget;

namespace tessaro {

// The pieces the detail panes share.

// A plain-text label with its object name; the same made grey for what is said in passing.
QLabel* namedLabel(QWidget* parent, const char* name);
QLabel* greyed(QLabel* label);
// The same wrapped over as many lines as it needs; or in bold, for a heading inside a pane.
QLabel* wrapped(QLabel* label);
QLabel* bold(QLabel* label);
// A thin line across.
QFrame* divider(QWidget* parent);
// A detail's headline: the ingredient's name and its figure, large and bold.
void setHeadlineFont(QWidget* title, QWidget* total);
// The body of a detail card under its headline, which stays while the body scrolls (never
// sideways): added last to the card's layout; its column's layout is returned.
QVBoxLayout* addScrollingBody(QWidget* card);
// The prompt of a detail panel without a choice: to choose an ingredient, unless it says otherwise.
QWidget* buildSelectionPrompt(QWidget* parent, const QString& text = {});
// The threshold legend of a week: "● ≥ 25 g/vis" and "●● ≥ 1.5 kg/vis".
QWidget* buildStatsChip(const ConsumptionStats& stats, const std::optional<QString>& unit, QWidget* parent);

} // namespace tessaro
