/*
 * One pattern splits the text into date, time and zone; Qt's date and time classes then reject
 * impossible values, and the zone decides between local time and UTC.
 */
#include "iso8601.h"

#include <QRegularExpression>

namespace platform {

std::optional<QDateTime> parseIso8601(QStringView text) {
    // The year is greedy: in "20250314" it first takes six digits, then backs off to 2025 so month
    // and day can match.
    static const QRegularExpression pattern(
        QStringLiteral(R"(^([+-]?\d{4,6})-?(\d\d)-?(\d\d))"                       // date
                       R"((?:[T ](\d\d)(?::?(\d\d)(?::?(\d\d)(?:[.,](\d+))?)?)?)" // time
                       R"(( ?[zZ]| ?([-+])(\d\d)(?::?(\d\d))?)?)?$)"));           // zone
    const auto match = pattern.match(text);
    if (!match.hasMatch())
        return std::nullopt;

    const auto number = [&](int group) { return match.capturedView(group).toInt(); };
    const QDate date(number(1), number(2), number(3));
    if (!date.isValid())
        return std::nullopt;

    // Groups the text leaves out convert to 0, so a bare date means midnight.
    const int hour = number(4), minute = number(5), second = number(6);
    int millisecond = 0;
    // Padded on the right: ".5" gives 500 ms, ".1239" gives 123.
    if (match.hasCaptured(7))
        millisecond = match.capturedView(7).left(3).toString().leftJustified(3, u'0').toInt();
    const QTime time(hour, minute, second, millisecond);
    if (!time.isValid())
        return std::nullopt;

    if (!match.hasCaptured(8))
        return QDateTime(date, time, Qt::LocalTime);

    int offsetSeconds = 0;
    if (match.hasCaptured(9)) {
        const int offsetHours = number(10), offsetMinutes = number(11);
        if (offsetHours > 23 || offsetMinutes > 59)
            return std::nullopt;
        offsetSeconds = (offsetHours * 60 + offsetMinutes) * 60;
        if (match.capturedView(9) == u"-")
            offsetSeconds = -offsetSeconds;
    }
    // Local time runs ahead of UTC by the offset, hence the minus: 09:30+01:00 becomes 08:30 UTC.
    return QDateTime(date, time, Qt::UTC).addSecs(-offsetSeconds);
}

} // namespace platform
