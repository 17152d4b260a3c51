#pragma once

#include <QString>

namespace tessaro {

// "March 2025" / "Mars 2025": the month's full name in the interface language, its first letter
// upper-cased, and the year.
QString monthYearText(int year, int month);
// "Mar" / "mars": the month's short name in the interface language.
QString shortMonthText(int month);

} // namespace tessaro
