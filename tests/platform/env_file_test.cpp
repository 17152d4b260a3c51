/*
 * Checks how KEY=value text becomes settings, first line by line and then from a file.
 * parseEnvText returns a map and leaves out lines it cannot use without raising an error.
 * EnvSettings::load reads a file into shared settings that value() then answers from, so it has to
 * be called first; a file that is absent or blank makes it throw.
 */
#include "platform/core/env_file.h"
#include "platform/core/errors.h"
#include "tests/support/files.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <ostream>

namespace {

struct EnvCase {
    const char* line;
    const char* key;
    const char* value; // nullptr: the key is absent
};

// Shows the tested line in GoogleTest's messages, since the cases themselves are only numbered.
void PrintTo(const EnvCase& c, std::ostream* os) {
    *os << c.line;
}

class EnvLine : public ::testing::TestWithParam<EnvCase> {};

TEST_P(EnvLine, ReadsTheValue) {
    const EnvCase& c = GetParam();
    const auto values = platform::parseEnvText(QString::fromUtf8(c.line));
    // Absence needs contains(): value() gives an empty string for a missing key, just as for an
    // empty setting.
    if (c.value == nullptr) {
        EXPECT_FALSE(values.contains(QString::fromUtf8(c.key))) << c.line;
    } else {
        EXPECT_EQ(values.value(QString::fromUtf8(c.key)), QString::fromUtf8(c.value)) << c.line;
    }
}

// Spaces around key and value, a leading export and one pair of quotes are removed. A # starts a
// comment after a space but not inside quotes or a word, so a#b stays whole. The first = splits,
// so URL=a=b gives a=b. Double quotes turn \" into a quote; single quotes keep \n as two
// characters. An unclosed quote or an empty key drops the line.
INSTANTIATE_TEST_SUITE_P(
    Syntax, EnvLine,
    ::testing::Values(EnvCase{"URL=http://h:1/api", "URL", "http://h:1/api"},
                      EnvCase{"  URL = http://h:1/api  ", "URL", "http://h:1/api"},
                      EnvCase{"URL=\"http://h:1/api\"", "URL", "http://h:1/api"},
                      EnvCase{"URL='http://h:1/api'", "URL", "http://h:1/api"},
                      EnvCase{"export URL=http://h:1/api", "URL", "http://h:1/api"},
                      EnvCase{"URL=http://h:1/api # the data server", "URL", "http://h:1/api"},
                      EnvCase{"URL=\"a # not a comment\" # comment", "URL", "a # not a comment"},
                      EnvCase{"URL=a#b", "URL", "a#b"}, EnvCase{"URL='a \\n b'", "URL", "a \\n b"},
                      EnvCase{"URL=\"a \\\"b\\\"\"", "URL", "a \"b\""}, EnvCase{"URL=a=b", "URL", "a=b"},
                      EnvCase{"URL=", "URL", ""}, EnvCase{"# URL=commented", "URL", nullptr},
                      EnvCase{"URL=\"open", "URL", nullptr},
                      EnvCase{"not a setting", "not a setting", nullptr}, EnvCase{"=value", "", nullptr}));

TEST(EnvFile, ReadsEveryLineAndLaterKeysWin) {
    const auto values = platform::parseEnvText(QStringLiteral("# servers\n\nA=1\r\nB=2\nA=3\n"));
    // The comment and the blank line add no key, and A counts once although it is set twice.
    EXPECT_EQ(values.size(), 2);
    EXPECT_EQ(values.value(QStringLiteral("A")), QStringLiteral("3"));
    EXPECT_EQ(values.value(QStringLiteral("B")), QStringLiteral("2"));
}

TEST(EnvFile, LoadedSettingsAnswerByKeyAndAMissingKeyIsNoError) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral(".env.prod"));
    ASSERT_TRUE(writeFile(path, "KVR_BASE_URL=http://127.0.0.1:7001\n"));

    platform::EnvSettings::load(path);
    EXPECT_EQ(platform::EnvSettings::value(QStringLiteral("KVR_BASE_URL")),
              QStringLiteral("http://127.0.0.1:7001"));
    // A key that was not loaded gives nullopt, which a caller can tell from a setting left empty.
    EXPECT_EQ(platform::EnvSettings::value(QStringLiteral("TESSARO_API_URL")), std::nullopt);
}

TEST(EnvFile, MissingOrEmptyFileIsAnError) {
    QTemporaryDir dir;
    EXPECT_THROW(platform::EnvSettings::load(dir.filePath(QStringLiteral("absent"))),
                 platform::EnvFileException);
    // A file of blank lines is refused just like one of zero bytes.
    for (const QByteArray& content : {QByteArray(), QByteArray(" \n\n")}) {
        const QString path = dir.filePath(QStringLiteral("empty"));
        ASSERT_TRUE(writeFile(path, content));
        EXPECT_THROW(platform::EnvSettings::load(path), platform::EnvFileException);
    }
}

} // namespace
