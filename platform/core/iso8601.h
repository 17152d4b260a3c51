#pragma once

#include <QDateTime>
#include <QStringView>

#include <optional>

namespace platform {

// Parses a calendar date or date-time as servers send them: "2025-03-14", "20250314",
// "2025-03-14T09:30", "2025-03-14 09:30:15.250", "20250314T093015Z", "...+01:00". A zone ("Z" or
// an offset) gives a UTC time; none gives local time. Fractions finer than a millisecond are cut.
// Absent when the text is not such a date or names an impossible one.
std::optional<QDateTime> parseIso8601(QStringView text);

} // namespace platform
