#include "app/domain/utils/quantity_formatter.h"

#include <charconv>
#include <cmath>

namespace tessaro {

namespace {

// Fixed-point with the given decimals, never following the C library's locale (a French desktop
// would otherwise get "64,9", which nothing reads back).
QString fixedText(double value, int decimals) {
    char buffer[400];
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    return QString::fromLatin1(buffer, result.ptr - buffer);
}

// A value text read back ("1234.6", "-3") whatever the locale; 0 when it is not one.
double parseValueText(QStringView text) {
    const QByteArray latin = text.toLatin1();
    double value = 0.0;
    const auto result = std::from_chars(latin.constData(), latin.constData() + latin.size(), value);
    const bool read =
        result.ec == std::errc() && result.ptr == latin.constData() + latin.size() && !latin.isEmpty();
    return read ? value : 0.0;
}

} // namespace

QString quantityValueText(double value) {
    if (std::isnan(value))
        return QStringLiteral("NaN");
    if (std::isinf(value))
        return value > 0 ? QStringLiteral("∞") : QStringLiteral("-∞");
    if (value == std::round(value)) {
        // Integral: no point. -0 reads 0.
        if (std::abs(value) < 9.2e18)
            return QString::number(static_cast<qint64>(value));
        return fixedText(value, 0);
    }
    // Rounding takes the exact stored value to the nearest one decimal, and a tie to even.
    // A tie can only be an odd number of quarters (1.25, 0.75): those go away from zero.
    const double quarters = value * 4.0;
    if (quarters == std::round(quarters) && std::fmod(quarters, 2.0) != 0.0) {
        const double tenths = std::floor(std::abs(value) * 10.0) + 1.0; // |value| * 10 is exact here
        return (value < 0 ? QStringLiteral("-") : QString()) + fixedText(tenths / 10.0, 1);
    }
    return fixedText(value, 1);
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
    return joinedQuantity(formatQuantityWithUnit(unit, quantity));
}

QString joinedQuantity(const QuantityText& text) {
    return text.first + QLatin1Char(' ') + text.second;
}

QuantityText formatAvgPerVisit(qint64 visitCount, const std::optional<QString>& unit, double total) {
    if (visitCount < 1)
        return {QStringLiteral("0"), unit.value_or(QStringLiteral("-"))};
    const auto [totalText, unitText] = formatQuantityWithUnit(unit, total);
    const double shown = parseValueText(totalText);
    return {quantityValueText(shown / double(visitCount)), unitText};
}

} // namespace tessaro
