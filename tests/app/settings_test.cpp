/*
 * Checks Settings in both directions over a temporary preference store: values are planted under
 * their raw names and read through typed keys, then written through typed keys and looked up raw,
 * which pins both the stored names and the stored forms. Absent values and values of the wrong
 * form must fall back to a default instead of failing. The last case makes the path unusable, to
 * show that a failed write reaches the caller as an exception.
 */
#include "app/domain/services/settings.h"
#include "platform/core/errors.h"
#include "platform/core/preference_store.h"
#include "tests/support/temp_preferences.h"

#include <QDir>

#include <gtest/gtest.h>

namespace {

using tessaro::Settings;
using Key = Settings::Key;

// Settings files written by earlier versions keep their names: a renamed key would lose them.
TEST(Settings, ReadsTheNamesEarlierVersionsWrote) {
    TempPreferences prefs;
    prefs.setRaw(QStringLiteral("employee_name"), QStringLiteral("Léa Martin"));
    // The two switches are planted in different forms, the integer 1 here and the text "1" below.
    // Both must read as on, because an INI file gives numbers back as text.
    prefs.setRaw(QStringLiteral("compare_previous_month"), 1);
    prefs.setRaw(QStringLiteral("csv_spreadsheet_safe"), QStringLiteral("1"));
    prefs.setRaw(QStringLiteral("max_answer_megabytes"), QStringLiteral("12"));
    prefs.setRaw(QStringLiteral("api_key"), QStringLiteral("legacy"));
    Settings settings(prefs.store);
    EXPECT_EQ(settings.text(Key::EmployeeName), QStringLiteral("Léa Martin"));
    EXPECT_TRUE(settings.isOn(Key::ComparePreviousMonth));
    EXPECT_TRUE(settings.isOn(Key::CsvSpreadsheetSafe));
    EXPECT_EQ(settings.number(Key::MaxAnswerMegabytes), 12);
    EXPECT_EQ(settings.text(Key::LegacyApiKey), QStringLiteral("legacy"));

    settings.setOn(Key::ComparePreviousMonth, false);
    // The explicit length 3 matters: without it the array would end at the zero byte and hold only
    // 0x01, and the check would no longer show that binary data survives storage.
    settings.setBytes(Key::WindowGeometry, QByteArray("\x01\x00\xff", 3));
    settings.remove(Key::EmployeeName);
    EXPECT_EQ(prefs.raw(QStringLiteral("compare_previous_month")).toInt(), 0);
    EXPECT_EQ(prefs.raw(QStringLiteral("window_geometry")).toByteArray(), QByteArray("\x01\x00\xff", 3));
    EXPECT_FALSE(prefs.raw(QStringLiteral("employee_name")).isValid());
}

TEST(Settings, DefaultsAndValuesThatAreNotOurs) {
    TempPreferences prefs;
    Settings settings(prefs.store);
    EXPECT_EQ(settings.text(Key::EmployeeName), QString());
    EXPECT_FALSE(settings.isOn(Key::ComparePreviousMonth));
    // An absent figure is nullopt and not 0, so a caller can tell "never set" from a stored
    // number.
    EXPECT_EQ(settings.number(Key::MaxAnswerMegabytes), std::nullopt);
    EXPECT_TRUE(settings.bytes(Key::WindowGeometry).isEmpty());
    // Only 1 is on; a figure that is not one is none.
    prefs.setRaw(QStringLiteral("compare_previous_month"), QStringLiteral("yes"));
    prefs.setRaw(QStringLiteral("csv_spreadsheet_safe"), 2);
    prefs.setRaw(QStringLiteral("max_answer_megabytes"), QStringLiteral("lots"));
    // The values changed after the first Settings was built, so they are read through a new store
    // on the same path. The checks then do not depend on what the first one may have kept.
    Settings reread(std::make_shared<platform::PreferenceStore>(
        std::make_unique<QSettings>(prefs.path, QSettings::IniFormat)));
    EXPECT_FALSE(reread.isOn(Key::ComparePreviousMonth));
    EXPECT_FALSE(reread.isOn(Key::CsvSpreadsheetSafe));
    EXPECT_EQ(reread.number(Key::MaxAnswerMegabytes), std::nullopt);
}

TEST(Settings, AWriteThatCannotReachTheDiskIsAnError) {
    QTemporaryDir dir;
    // A folder where the settings file should be.
    const QString path = dir.filePath(QStringLiteral("preferences.ini"));
    ASSERT_TRUE(QDir().mkpath(path));
    Settings settings(
        std::make_shared<platform::PreferenceStore>(std::make_unique<QSettings>(path, QSettings::IniFormat)));
    // The setter itself has to throw. QSettings delays its writes and reports trouble only through
    // its status, so a store that did not sync and look at that status would return normally here.
    EXPECT_THROW(settings.setText(Key::EmployeeName, QStringLiteral("Léa")), platform::PlatformException);
}

} // namespace
