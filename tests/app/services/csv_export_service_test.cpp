/*
 * Checks the CSV export from single fields up to files on disk. CsvWriter builds the bytes: it
 * rounds quantities, quotes texts and separates records, and gives them up through take() or in
 * chunks to a sink. CsvExportService turns monthly breakdowns, parsed here from JSON, into records
 * for that writer, and saves them with writeFile(), or with exportMonth() under a path that a
 * dialog returns. The saving tests use real temporary folders, a scripted dialog and a file-size
 * limit set in a child process.
 */
#include "app/domain/services/csv_export_service.h"
#include "app/domain/services/csv_writer.h"
#include "platform/core/errors.h"
#include "tests/support/c_locale.h"
#include "tests/support/files.h"
#include "tests/support/run_sync.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <charconv>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <sys/resource.h>

namespace {

using tessaro::CsvExportService;

TEST(CsvFormatting, RoundingQuantitiesAndDates) {
    // The double nearest to 1.005 lies just below it, so it rounds down. 0.125 is exact in binary,
    // a true tie, and ties go away from zero on both sides: 0.13 and -0.13.
    EXPECT_EQ(CsvExportService::_round2(1.005), 1.0);
    EXPECT_EQ(CsvExportService::_round2(0.125), 0.13);
    EXPECT_EQ(CsvExportService::_round2(-0.125), -0.13);
    const auto quantityText = [](double value) {
        tessaro::CsvWriter csv;
        csv.quantity(value);
        return csv.take();
    };
    // A whole number keeps one digit after the point, a second appears only when needed, and 1e20
    // is written out without an exponent.
    const std::pair<double, const char*> quantities[] = {{1500, "1500.0"},
                                                         {7, "7.0"},
                                                         {0.125, "0.13"},
                                                         {1.5, "1.5"},
                                                         {0.333, "0.33"},
                                                         {-2.004, "-2.0"},
                                                         {1e20, "100000000000000000000.0"}};
    for (const auto& [value, text] : quantities)
        EXPECT_EQ(quantityText(value), QByteArray(text)) << value;

    // A time after the T or the space is cut off, and eight bare digits get their dashes. Text
    // that fits neither is returned as it is, so 2025-3-5 is not padded; T08:30 has nothing before
    // its T and becomes empty.
    const std::pair<const char*, const char*> dates[] = {{"2025-03-05T08:30:00Z", "2025-03-05"},
                                                         {"2025-03-05", "2025-03-05"},
                                                         {"2025-03-05 00:00:00", "2025-03-05"},
                                                         {"20250305", "2025-03-05"},
                                                         {"not a date", "not a date"},
                                                         {"T08:30", ""},
                                                         {"2025-3-5", "2025-3-5"}};
    for (const auto& [text, expected] : dates)
        EXPECT_EQ(CsvExportService::_formatDate(QString::fromUtf8(text)), QString::fromUtf8(expected))
            << text;
}

// The fast way of writing a rounded quantity must give the very text of the general one: the
// shortest form that reads back as the rounded double, with a digit after the point (and a zero
// never signed).
TEST(CsvFormatting, QuantitiesMatchTheShortestRoundTripForm) {
    const auto check = [](double value) {
        double rounded = CsvExportService::_round2(value);
        // -0.0 == 0 is true, so this also replaces a negative zero, whose sign to_chars would
        // print.
        if (rounded == 0)
            rounded = 0.0;
        // The largest double takes 309 digits in fixed notation, so 400 leaves room for the sign
        // and the decimals.
        char reference[400];
        char* end =
            std::to_chars(reference, reference + sizeof reference, rounded, std::chars_format::fixed).ptr;
        QByteArray expected(reference, end - reference);
        if (!expected.contains('.'))
            expected += ".0";
        tessaro::CsvWriter csv;
        csv.quantity(value);
        return csv.take() == expected;
    };
    // The fixed seed repeats the same values on each run, so a failure can be reproduced.
    // Magnitudes reach from those that round to zero up to 1e16.
    std::mt19937_64 random(7);
    std::uniform_real_distribution<double> mantissa(-1.0, 1.0);
    std::uniform_int_distribution<int> exponent(-4, 16);
    for (int i = 0; i < 200000; ++i) {
        const double value = mantissa(random) * std::pow(10.0, exponent(random));
        ASSERT_TRUE(check(value)) << value;
    }
    for (const double edge : {0.0, -0.0, -0.001, 0.004, 0.005, 0.995, -0.995, 9999999999999.99,
                              -9999999999999.99, 1e13, 1e15, 1e20, -1e20})
        EXPECT_TRUE(check(edge)) << edge;
    // Compared with a literal as well, since check() takes its reference from _round2() itself.
    for (const double nearlyZero : {-0.0, -0.001, -0.0049}) {
        tessaro::CsvWriter csv;
        csv.quantity(nearlyZero);
        EXPECT_EQ(csv.take(), QByteArray("0.0")) << nearlyZero;
    }
}

TEST(CsvFormatting, QuotingAndLineEnds) {
    // A comma, a quote or a line break brings quotes, an accent does not: Crème stays bare. A
    // quote inside is doubled, and empty() leaves nothing between its commas.
    tessaro::CsvWriter csv;
    csv.text(QStringLiteral("a"));
    csv.text(QStringLiteral("Milk, whole"));
    csv.endRecord();
    csv.text(QStringLiteral("say \"hi\""));
    csv.empty();
    csv.text(QStringLiteral("\u00e9\nx"));
    csv.text(QStringLiteral("Cr\u00e8me"));
    // CRLF stands between records, so the last endRecord() adds nothing to the bytes taken.
    csv.endRecord();
    EXPECT_EQ(csv.take(),
              QByteArray("a,\"Milk, whole\"\r\n\"say \"\"hi\"\"\",,\"\xc3\xa9\nx\",Cr\xc3\xa8me"));
}

// Fields are checked several characters at a time: a character that needs care must be seen at
// every place in a field, in the long part and in the rest, including characters whose low byte
// alone would look plain or like a comma.
TEST(CsvFormatting, EveryPlaceInAFieldIsChecked) {
    // U+0100 has the low byte 0x00 and U+4E2C the low byte 0x2C, which is a comma. U+1F600 takes
    // two UTF-16 units that must become one four-byte UTF-8 sequence. The z needs no care and
    // serves as the control.
    const QString specials[] = {
        QStringLiteral(","),      QStringLiteral("\""),         QStringLiteral("\r"),
        QStringLiteral("\n"),     QStringLiteral("\u00e9"),     QStringLiteral("\u0100"),
        QStringLiteral("\u4e2c"), QStringLiteral("\U0001F600"), QStringLiteral("z")};
    const QString plain = QStringLiteral("abcdefghijklmnopqrstu");
    for (const QString& special : specials)
        for (qsizetype at = 0; at <= plain.size(); ++at) {
            // 21 letters give 22 places, the end included.
            const QString field = QString(plain).insert(at, special);
            QByteArray expected = field.toUtf8();
            if (field.contains(u',') || field.contains(u'"') || field.contains(u'\r') ||
                field.contains(u'\n'))
                expected = '"' + expected.replace("\"", "\"\"") + '"';
            tessaro::CsvWriter csv;
            csv.text(field);
            EXPECT_EQ(csv.take(), expected) << "at " << at;
        }
}

TEST(CsvFormatting, SuggestedNames) {
    // The month is padded to two digits. The extension is not part of this name; the one
    // exportMonth() suggests ends in .csv.
    EXPECT_EQ(CsvExportService::suggestedName(QStringLiteral("consumption_"), 2025, 3),
              QStringLiteral("consumption_2025-03"));
    EXPECT_EQ(CsvExportService::suggestedName(QStringLiteral("by_operator_"), 2025, 11),
              QStringLiteral("by_operator_2025-11"));
}

TEST(CsvRecords, ConsumptionWritesMonthWeeksAndDaysOfTheMonthsItemsOnly) {
    // Only Milk is in the month's totals, so Sugar gets no record. Week 11 has Milk on a day but
    // not in its own totals, so its 2025-03-12 entry is left out too. The order is the month's
    // TOTAL, then a week, then that week's days; a missing unit leaves an empty cell.
    const auto tally = tessaro::MonthlyBreakdown::fromJson(R"({"year":2025,"month":3,
        "totals":[{"item_name":"Milk, whole","quantity":1500,"unit":"g","visit_count":3}],
        "weeks":[{"week":10,"totals":[{"item_name":"Sugar","quantity":1},{"item_name":"Milk, whole","quantity":0.125,"visit_count":1}],
                  "days":[{"date":"2025-03-05 00:00:00","totals":[{"item_name":"Milk, whole","quantity":7,"unit":"g","visit_count":1}]},
                          {"date":"2025-03-06","totals":[{"item_name":"Sugar","quantity":2}]}]},
                 {"week":11,"totals":[{"item_name":"Sugar","quantity":1}],"days":[{"date":"2025-03-12","totals":[{"item_name":"Milk, whole","quantity":9}]}]}]})");
    EXPECT_EQ(CsvExportService::consumptionCsv((tally)),
              QByteArray("Category,Item,Week,Quantity,Unit,Visits\r\n"
                         ",\"Milk, whole\",TOTAL,1500.0,g,3\r\n"
                         ",\"Milk, whole\",W10,0.13,,1\r\n"
                         ",\"Milk, whole\",2025-03-05,7.0,g,1"));
    EXPECT_EQ(
        CsvExportService::consumptionCsv((tessaro::MonthlyBreakdown::fromJson(R"({"year":2025,"month":3})"))),
        QByteArray("Category,Item,Week,Quantity,Unit,Visits"));
}

TEST(CsvRecords, MachineTypeAndOperatorFiles) {
    const auto machines =
        tessaro::MonthlyMachineBreakdown::fromJson(R"({"year":2025,"month":3,"items":[{"item_name":"Milk",
        "machine_types":[{"machine_type":"Espresso","weeks":[{"week":10,"machines":[{"serial_number":"SN-1","client_name":"Café","location_name":"Hall","quantity":2.5,"unit":"ml","visit_count":2,"status":"Critical"}]},{"week":11}]}]}]})");
    // Written to a sink in chunks far smaller than a record, the bytes are the same.
    QByteArray streamed;
    tessaro::CsvWriter chunked(
        [&](QByteArray& chunk, qsizetype size) { streamed.append(chunk.constData(), size); }, 7);
    CsvExportService::writeMachineType(machines, chunked);
    // Hands over what is still buffered; streamed is complete only after this.
    chunked.finish();
    EXPECT_EQ(streamed, CsvExportService::machineTypeCsv(machines));
    EXPECT_EQ(
        CsvExportService::machineTypeCsv(machines),
        QByteArray("Item,Machine Type,Week,Serial Number,Client,Location,Quantity,Unit,Visits,Status\r\n"
                   "Milk,Espresso,W10,SN-1,Caf\xc3\xa9,Hall,2.5,ml,2,Critical"));

    // The first operator has no name and is shown by its id, a number in this JSON; the second has
    // both and is shown by name.
    const auto operators =
        tessaro::MonthlyOperatorBreakdown::fromJson(R"({"year":2025,"month":3,"items":[{"item_name":"Milk",
        "weeks":[{"week":10,"operators":[{"operator_id":7,"quantity":12,"unit":"ml","visit_count":2,"quantity_per_visit":6.005,"status":"elevated",
                  "machines":[{"machine_type":"Espresso","serial_number":"SN-1","client_name":"Café","quantity":12,"unit":"ml","visit_count":2}]},
                 {"operator_id":"op-2","operator_name":"Léa"}]}]}]})");
    // An operator's TOTAL comes before its machines, whose records leave Qty/Visit empty. Absent
    // values become 0.0, 0 and normal. The literal is split before the last a of the name because
    // the hex escape would take that letter as another digit.
    EXPECT_EQ(
        CsvExportService::operatorCsv(operators),
        QByteArray(
            "Item,Week,Operator,Machine Type,Serial Number,Client,Quantity,Unit,Visits,Qty/Visit,Status\r\n"
            "Milk,W10,7,TOTAL,,,12.0,ml,2,6.01,elevated\r\n"
            "Milk,W10,7,Espresso,SN-1,Caf\xc3\xa9,12.0,ml,2,,normal\r\n"
            "Milk,W10,L\xc3\xa9"
            "a,TOTAL,,,0.0,,0,0.0,normal"));
}

// Off by default the records are written as they are; asked for, a text field that a spreadsheet
// would run as a formula gets a "'" before it, numbers never do.
TEST(CsvRecords, SpreadsheetSafeTextsWhenAskedFor) {
    // The texts start with =, @, +, a tab, - and a carriage return, and each of them gets the
    // mark. The raw string needs its json delimiter because the data contains )", which would end
    // a plain one.
    const auto operators = tessaro::MonthlyOperatorBreakdown::fromJson(
        R"json({"year":2025,"month":3,"items":[{"item_name":"=HYPERLINK(\"http://x\")",
        "weeks":[{"week":10,"operators":[{"operator_id":"@op","quantity":-1.5,"unit":"+g","visit_count":2,"quantity_per_visit":-0.75,
                  "machines":[{"machine_type":"\tTab","serial_number":"-1","client_name":"\rCR","quantity":-1.5,"visit_count":2}]}]}]}]})json");
    const QByteArray plain = CsvExportService::operatorCsv(operators);
    EXPECT_TRUE(plain.contains("\"=HYPERLINK(\"\"http://x\"\")\",W10,@op,TOTAL,,,-1.5,+g,2,-0.75"))
        << plain.constData();

    QByteArray safe;
    tessaro::CsvWriter csv([&](QByteArray& chunk, qsizetype size) { safe.append(chunk.constData(), size); },
                           16);
    // Set before the first record is written. The column decides, not the content: the serial
    // number -1 is text and becomes '-1, while the quantity -1.5 stays a number.
    csv.setSpreadsheetSafe(true);
    CsvExportService::writeOperator(operators, csv);
    csv.finish();
    // The mark goes inside the quotes. The carriage return still forces quotes, the tab does not.
    EXPECT_EQ(safe, QByteArray(
                        "Item,Week,Operator,Machine Type,Serial Number,Client,Quantity,Unit,Visits,Qty/Visit,"
                        "Status\r\n"
                        "\"'=HYPERLINK(\"\"http://x\"\")\",W10,'@op,TOTAL,,,-1.5,'+g,2,-0.75,normal\r\n"
                        "\"'=HYPERLINK(\"\"http://x\"\")\",W10,'@op,'\tTab,'-1,\"'\rCR\",-1.5,,2,,normal"));
}

// A disk that fills up (here a file-size limit) is said in words, not "Unknown error".
TEST(CsvSavingDeathTest, AFullDiskIsSaidInWords) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("big.csv"));
    // EXPECT_EXIT runs this in a child process, so the ignored signal and the lowered limit do not
    // touch other tests. std::exit() does not destroy local objects, so the child leaves dir to
    // the parent.
    const auto writeUnderALimit = [&] {
        std::signal(SIGXFSZ, SIG_IGN); // the write then fails with EFBIG instead of ending the process
        // 64 KiB against the 1 MiB written below, so the write must fail partway.
        const rlimit small{64 * 1024, 64 * 1024};
        setrlimit(RLIMIT_FSIZE, &small);
        try {
            CsvExportService::writeFile(path, QByteArray(1 << 20, 'x'));
        } catch (const platform::Error& error) {
            std::fprintf(stderr, "%s\n", error.what());
            // The system's own words for it, in the system's language ("File too large").
            std::exit(error.toString().endsWith(qt_error_string(EFBIG)) ? 0 : 2);
        }
        // Exit codes: 0 for the expected error, 2 for other words, 1 when nothing was thrown.
        std::exit(1);
    };
    EXPECT_EXIT(writeUnderALimit(), testing::ExitedWithCode(0), "Cannot write");
    EXPECT_FALSE(QFile::exists(path));
}

// A dialog that answers what the test says and remembers what it was asked.
struct ScriptedDialog {
    std::optional<QString> answer;
    QString title, suggested;
    QStringList extensions;
    // The function keeps this, so the dialog must outlive the service it is given to.
    tessaro::SaveDialog function() {
        return [this](const QString& t, const QString& s,
                      const QStringList& e) -> QCoro::Task<std::optional<QString>> {
            title = t;
            suggested = s;
            extensions = e;
            // A copy: g++ 12 moves from a member named in co_return.
            const std::optional<QString> chosen = answer;
            co_return chosen;
        };
    }
};

TEST(CsvSaving, WritesThroughTheDialogAndACancelWritesNothing) {
    QTemporaryDir dir;
    ScriptedDialog dialog;
    CsvExportService service(dialog.function());
    const auto breakdown = tessaro::MonthlyMachineBreakdown::fromJson(R"({"year":2025,"month":3})");

    // nullopt plays a cancelled dialog: exportMonth() gives false, although the dialog was asked
    // in full.
    dialog.answer = std::nullopt;
    EXPECT_FALSE(runSync(service.exportMonth(tessaro::MonthAnalysis::ByMachineType, breakdown, 3, 2025)));
    EXPECT_EQ(dialog.title, QStringLiteral("Exporter en CSV"));
    EXPECT_EQ(dialog.suggested, QStringLiteral("by_machine_type_2025-03.csv"));
    EXPECT_EQ(dialog.extensions, QStringList{QStringLiteral("csv")});
    EXPECT_TRUE(QDir(dir.path()).isEmpty());

    dialog.answer = dir.filePath(QStringLiteral("out.csv"));
    EXPECT_TRUE(runSync(service.exportMonth(tessaro::MonthAnalysis::ByMachineType, breakdown, 3, 2025)));
    EXPECT_EQ(readFile(*dialog.answer),
              QByteArray("Item,Machine Type,Week,Serial Number,Client,Location,Quantity,Unit,Visits,Status"));
}

TEST(CsvSaving, AFailedWriteLeavesTheOldFileAndSaysWhy) {
    QTemporaryDir dir;
    const QString existing = dir.filePath(QStringLiteral("keep.csv"));
    ASSERT_TRUE(writeFile(existing, "old,content\r\n1,2"));

    // A path that is a folder, and a path in a folder that does not exist.
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("folder.csv")));
    for (const QString& path :
         {dir.filePath(QStringLiteral("folder.csv")), dir.filePath(QStringLiteral("missing/x.csv"))}) {
        try {
            CsvExportService::writeFile(path, "new");
            FAIL() << "no error for " << path.toStdString();
        } catch (const platform::Error& error) {
            EXPECT_TRUE(error.toString().startsWith(QStringLiteral("Cannot write "))) << error.what();
        }
    }
    // A failure after several chunks went to the disk, over the old file and into a new one.
    for (const QString& path : {existing, dir.filePath(QStringLiteral("new.csv"))}) {
        // A record is at least 13 bytes (TS-000001,0 and CRLF), so 300000 of them come to several
        // megabytes before the throw.
        const auto failMidway = [](tessaro::CsvWriter& csv) {
            for (int i = 0; i < 300000; ++i) {
                csv.text(QStringLiteral("TS-000001"));
                csv.integer(i);
                csv.endRecord();
            }
            throw platform::Error(QStringLiteral("stopped"));
        };
        EXPECT_THROW(CsvExportService::writeFile(path, failMidway), platform::Error);
    }
    // The old bytes must survive, so the target may be replaced only after the last record
    // succeeded.
    EXPECT_EQ(readFile(existing), QByteArray("old,content\r\n1,2"));
    // Hidden also lists names with a leading dot, where a temporary file could stay; Files passes
    // over folder.csv.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("keep.csv")}); // no half-written file
}

} // namespace

namespace {

// The CSV numbers never follow the C library's locale.
TEST(CsvRecords, NumbersKeepTheirPointOnACommaDesktop) {
    // Both numbers have a fraction to show the decimal sign, and 1234.5 is large enough to show
    // digit grouping.
    const auto operators = tessaro::MonthlyOperatorBreakdown::fromJson(
        R"({"year":2025,"month":3,"items":[{"item_name":"Milk","weeks":[{"week":10,"operators":[
        {"operator_id":7,"quantity":1234.5,"unit":"ml","visit_count":2,"quantity_per_visit":617.25}]}]}]})");
    for (const char* name : kCommaLocales) {
        SCOPED_TRACE(name);
        ScopedCLocale locale(name);
        // A locale that is not installed has to fail here, or the test would pass without having
        // met a decimal comma.
        ASSERT_TRUE(locale.isSet()) << name << " is not generated here: run scripts/setup";
        EXPECT_TRUE(
            CsvExportService::operatorCsv(operators).endsWith("Milk,W10,7,TOTAL,,,1234.5,ml,2,617.25,normal"))
            << CsvExportService::operatorCsv(operators).constData();
    }
}

} // namespace
