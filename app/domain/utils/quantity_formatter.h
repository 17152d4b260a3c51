#pragma once

#include <QString>

#include <optional>
#include <utility>

namespace tessaro {

// How quantities read on screen: a value text and a unit text. Grams become kilograms from
// 1000 g; numbers never follow the display language ("." and no grouping).
using QuantityText = std::pair<QString, QString>;

// The quantity in its unit ("-" when the server gave none), in kilograms from 1000 g.
QuantityText formatQuantityWithUnit(const std::optional<QString>& unit, double quantity);
// The same as one text: value, a space, unit.
QString formatQuantityString(const std::optional<QString>& unit, double quantity);
// "0.5 kg": a figure and its unit as one text.
QString joinedQuantity(const QuantityText& text);
// The average per visit, taken from the total as it is shown (rounded, perhaps in kilograms).
QuantityText formatAvgPerVisit(qint64 visitCount, const std::optional<QString>& unit, double total);

// A quantity in another unit: grams and kilograms convert into each other (ignoring case); any
// other pair of units is taken as it stands, there being nothing to convert by.
double quantityInUnit(double quantity, const std::optional<QString>& from, const std::optional<QString>& to);

// A number as the value text shows it: an integral one without a point, any other with one
// decimal, the nearest to the stored value, an exact half going away from zero.
QString quantityValueText(double value);

} // namespace tessaro
