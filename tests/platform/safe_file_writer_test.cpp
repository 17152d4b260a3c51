#include "platform/core/errors.h"
#include "platform/core/safe_file_writer.h"
#include "tests/support/files.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

QStringList files(const QTemporaryDir& dir) {
    return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

// A new file and a replaced one: the bytes arrive whole, nothing is left beside them, and the file
// gets the permissions a file made there would have (a replaced one keeps its own).
TEST(SafeFileWriter, WritesANewFileOrReplacesOneWhole) {
    QTemporaryDir dir;
    const QString fresh = dir.filePath(QStringLiteral("fresh.csv"));
    const QString reference = dir.filePath(QStringLiteral("reference"));
    ASSERT_TRUE(writeFile(reference, "r"));
    {
        platform::SafeFileWriter writer(fresh);
        ASSERT_TRUE(writer.write("a,b", 3));
        EXPECT_FALSE(QFile::exists(fresh)); // not under its name before the commit
        ASSERT_TRUE(writer.write("\r\n1,2", 5));
        writer.commit();
    }
    EXPECT_EQ(readFile(fresh), QByteArray("a,b\r\n1,2"));
    EXPECT_EQ(QFile::permissions(fresh), QFile::permissions(reference));

    const QString old = dir.filePath(QStringLiteral("old.csv"));
    ASSERT_TRUE(writeFile(old, "old"));
    ASSERT_TRUE(QFile::setPermissions(old, QFile::ReadOwner | QFile::WriteOwner));
    {
        platform::SafeFileWriter writer(old);
        ASSERT_TRUE(writer.write("new", 3));
        writer.commit();
    }
    EXPECT_EQ(readFile(old), QByteArray("new"));
    const QFileDevice::Permissions modeBits = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                              QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup |
                                              QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
    EXPECT_EQ(QFile::permissions(old) & modeBits, QFile::ReadOwner | QFile::WriteOwner);
    EXPECT_EQ(files(dir), (QStringList{QStringLiteral("fresh.csv"), QStringLiteral("old.csv"),
                                       QStringLiteral("reference")}));
}

// A writer dropped before its commit (a failure midway) leaves the folder as it was.
TEST(SafeFileWriter, AWriterDroppedBeforeItsCommitLeavesWhatWasThere) {
    QTemporaryDir dir;
    const QString old = dir.filePath(QStringLiteral("old.csv"));
    ASSERT_TRUE(writeFile(old, "old"));
    for (const QString& path : {old, dir.filePath(QStringLiteral("new.csv"))}) {
        platform::SafeFileWriter writer(path);
        ASSERT_TRUE(writer.write("half", 4));
    }
    EXPECT_EQ(readFile(old), QByteArray("old"));
    EXPECT_EQ(files(dir), QStringList{QStringLiteral("old.csv")});
}

// A file that turns up under the name while a new one is written is not replaced: it was not
// there to be flushed for, and somebody else made it.
TEST(SafeFileWriter, AFileThatTurnsUpMeanwhileIsNotReplaced) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("race.csv"));
    {
        platform::SafeFileWriter writer(path);
        ASSERT_TRUE(writer.write("ours", 4));
        ASSERT_TRUE(writeFile(path, "theirs"));
        try {
            writer.commit();
            FAIL() << "committed over a file that turned up";
        } catch (const platform::Error& error) {
            EXPECT_TRUE(error.toString().startsWith(QStringLiteral("Cannot write ") + path)) << error.what();
        }
    }
    EXPECT_EQ(readFile(path), QByteArray("theirs"));
    EXPECT_EQ(files(dir), QStringList{QStringLiteral("race.csv")});
}

} // namespace
