/*
 * Gives texts to platform::parseIso8601 and checks the date, time and time kind of those it
 * accepts, and that it returns nothing for the rest. Both groups are tables run through
 * parameterized tests, so a new form needs only a new row.
 */
#include "platform/core/iso8601.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

// Date and time are those of the result: for a text with an offset they are already converted to
// UTC.
struct Accepted {
    const char* text;
    QDate date;
    QTime time;
    Qt::TimeSpec timeKind; // UTC when the text names a zone
};

// Found by googletest through the argument's type, so a failing case is listed by its text instead
// of its raw bytes.
void PrintTo(const Accepted& c, std::ostream* os) {
    *os << c.text;
}

class Iso8601Accepted : public ::testing::TestWithParam<Accepted> {};

TEST_P(Iso8601Accepted, ParsesToTheInstantItNames) {
    const Accepted& c = GetParam();
    const auto parsed = platform::parseIso8601(QString::fromUtf8(c.text));
    // The lines below read the value, so an empty result has to end the test here.
    ASSERT_TRUE(parsed.has_value()) << c.text;
    EXPECT_EQ(parsed->timeSpec(), c.timeKind) << c.text;
    EXPECT_EQ(parsed->date(), c.date) << c.text;
    EXPECT_EQ(parsed->time(), c.time) << c.text;
}

// An offset is subtracted and may change the day: 01:00+03 on the 14th is 22:00 UTC on the 13th,
// and 09:30:15-0530 is 15:00:15. Fractions are kept to the millisecond: ",5" gives 500, and
// ".123456" gives 123 with the rest dropped.
INSTANTIATE_TEST_SUITE_P(
    Forms, Iso8601Accepted,
    ::testing::Values(
        Accepted{"2025-03-14", QDate(2025, 3, 14), QTime(0, 0), Qt::LocalTime},
        Accepted{"20250314", QDate(2025, 3, 14), QTime(0, 0), Qt::LocalTime},
        Accepted{"2025-03-14T09:30", QDate(2025, 3, 14), QTime(9, 30), Qt::LocalTime},
        Accepted{"2025-03-14 09:30:15", QDate(2025, 3, 14), QTime(9, 30, 15), Qt::LocalTime},
        Accepted{"2025-03-14T09:30:15.250", QDate(2025, 3, 14), QTime(9, 30, 15, 250), Qt::LocalTime},
        Accepted{"2025-03-14T09:30:15,5", QDate(2025, 3, 14), QTime(9, 30, 15, 500), Qt::LocalTime},
        Accepted{"2025-03-14T09:30:15.123456", QDate(2025, 3, 14), QTime(9, 30, 15, 123), Qt::LocalTime},
        Accepted{"2025-03-14T09", QDate(2025, 3, 14), QTime(9, 0), Qt::LocalTime},
        Accepted{"2025-03-14T09:30:15Z", QDate(2025, 3, 14), QTime(9, 30, 15), Qt::UTC},
        Accepted{"2025-03-14T09:30:15z", QDate(2025, 3, 14), QTime(9, 30, 15), Qt::UTC},
        Accepted{"2025-03-14T09:30:15+02:00", QDate(2025, 3, 14), QTime(7, 30, 15), Qt::UTC},
        Accepted{"2025-03-14T09:30:15-0530", QDate(2025, 3, 14), QTime(15, 0, 15), Qt::UTC},
        Accepted{"2025-03-14T01:00+03", QDate(2025, 3, 13), QTime(22, 0), Qt::UTC},
        Accepted{"2025-03-14 09:30:15 Z", QDate(2025, 3, 14), QTime(9, 30, 15), Qt::UTC},
        Accepted{"20250314T093015Z", QDate(2025, 3, 14), QTime(9, 30, 15), Qt::UTC},
        Accepted{"20250314T0930", QDate(2025, 3, 14), QTime(9, 30), Qt::LocalTime},
        Accepted{"2024-02-29T23:59:59.999Z", QDate(2024, 2, 29), QTime(23, 59, 59, 999), Qt::UTC}));

class Iso8601Rejected : public ::testing::TestWithParam<const char*> {};

TEST_P(Iso8601Rejected, GivesNothing) {
    EXPECT_FALSE(platform::parseIso8601(QString::fromUtf8(GetParam())).has_value()) << GetParam();
}

// Near misses of accepted forms: a separator with nothing after it, single digits, days and hours
// that do not exist, and an offset of 25 hours. A space is refused in front, though one before the
// Z is accepted.
INSTANTIATE_TEST_SUITE_P(Texts, Iso8601Rejected,
                         ::testing::Values("", "T09:30", "2025-3-14", "2025-03-14T", "2025-03-14T9:30",
                                           "2025-02-30", "2025-13-01", "2025-03-14T24:00", "2025-03-14T09:60",
                                           "2025-03-14T09:30:15+25:00", "2025-03-14X09:30", "14/03/2025",
                                           " 2025-03-14", "2025-03-14T09:30:15.", "yesterday"));

} // namespace
