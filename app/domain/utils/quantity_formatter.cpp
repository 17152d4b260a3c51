#include "app/domain/utils/quantity_formatter.h"

#include <cmath>
#include <cstdio>

namespace tessaro {

QString quantityValueText(double value) {
    if (std::isnan(value))
        return QStringLiteral("NaN");
    if (std::isinf(value))
        return value > 0 ? QStringLiteral("∞") : QStringLiteral("-∞");
    char buffer[400];
    if (value == std::round(value)) {
        // Integral: no point. -0 reads 0.
        if (std::abs(value) < 9.2e18)
            return QString::number(static_cast<qint64>(value));
        std::snprintf(buffer, sizeof buffer, "%.0f", value);
        return QString::fromLatin1(buffer);
    }
    // The C library rounds the exact stored value to the nearest one decimal, and a tie to even.
    // A tie can only be an odd number of quarters (1.25, 0.75): those go away from zero.
    const double quarters = value * 4.0;
    if (quarters == std::round(quarters) && std::fmod(quarters, 2.0) != 0.0) {
        const double tenths = std::floor(std::abs(value) * 10.0) + 1.0; // |value| * 10 is exact here
        std::snprintf(buffer, sizeof buffer, "%s%.1f", value < 0 ? "-" : "", tenths / 10.0);
        return QString::fromLatin1(buffer);
    }
    std::snprintf(buffer, sizeof buffer, "%.1f", value);
    return QString::fromLatin1(buffer);
}

QuantityText formatQuantityWithUnit(const std::optional<QString>& unit, double quantity) {
    QString unitText = unit.value_or(QStringLiteral("-"));
    if (unit && unit->compare(u"g", Qt::CaseInsensitive) == 0 && quantity >= 1000.0) {
        quantity /= 1000.0;
        unitText = QStringLiteral("kg");
    }
    return {quantityValueText(quantity), unitText};
}

double quantityInUnit(double quantity, const std::optional<QString>& from, const std::optional<QString>& to) {
    const auto is = [](const std::optional<QString>& unit, QStringView name) {
        return unit && unit->compare(name, Qt::CaseInsensitive) == 0;
    };
    if (is(from, u"g") && is(to, u"kg"))
        return quantity / 1000.0;
    if (is(from, u"kg") && is(to, u"g"))
        return quantity * 1000.0;
    return quantity;
}

QString formatQuantityString(const std::optional<QString>& unit, double quantity) {
    const auto [value, unitText] = formatQuantityWithUnit(unit, quantity);
    return value + QLatin1Char(' ') + unitText;
}

QuantityText formatAvgPerVisit(qint64 visitCount, const std::optional<QString>& unit, double total) {
    if (visitCount < 1)
        return {QStringLiteral("0"), unit.value_or(QStringLiteral("-"))};
    const auto [totalText, unitText] = formatQuantityWithUnit(unit, total);
    bool ok = false;
    double shown = totalText.toDouble(&ok);
    if (!ok)
        shown = 0.0;
    return {quantityValueText(shown / double(visitCount)), unitText};
}

} // namespace tessaro
