#include "platform/core/errors.h"
#include "platform/core/file_cache.h"
#include "tests/support/files.h"
#include "tests/support/run_sync.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>

namespace {

qint64 folderBytes(const QString& path) {
    qint64 total = 0;
    for (const QFileInfo& file : QDir(path).entryInfoList(QDir::Files | QDir::Hidden))
        total += file.size();
    return total;
}

// Kept bytes come back with the time they were written; a key that could leave the folder is refused.
TEST(FileCache, KeepsWhatItIsGivenUnderPlainNamesOnly) {
    QTemporaryDir dir;
    platform::FileCache cache(dir.filePath(QStringLiteral("months")), 1024);
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
    cache.put(QStringLiteral("a-2025-03.json"), "{\"a\":1}");
    cache.waitForDone();
    const auto entry = runSync(cache.get(QStringLiteral("a-2025-03.json")));
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->bytes, QByteArray("{\"a\":1}"));
    EXPECT_GE(entry->savedAt, before);
    EXPECT_FALSE(runSync(cache.get(QStringLiteral("b-2025-03.json"))));

    // A large answer, written and read a few megabytes at a time (the cache's the only copy, whose
    // pages go as they are written), comes back byte for byte.
    platform::FileCache large(dir.filePath(QStringLiteral("large")), 64 * 1024 * 1024);
    QByteArray month(9 * 1024 * 1024 + 7, Qt::Uninitialized);
    for (qsizetype i = 0; i < month.size(); ++i)
        month[i] = char('a' + (i * 7919 / 4096) % 26);
    large.putNow(QStringLiteral("b-2025-03.json"), QByteArray(month.constData(), month.size()));
    const auto back = large.getNow(QStringLiteral("b-2025-03.json"));
    ASSERT_TRUE(back);
    EXPECT_TRUE(back->bytes == month);

    for (const char* key : {"../escape.json", "sub/dir.json", ".hidden", "", "naïve.json", "a b.json"}) {
        EXPECT_FALSE(platform::FileCache::isValidKey(QString::fromUtf8(key))) << key;
        EXPECT_THROW(cache.put(QString::fromUtf8(key), "x"), platform::Error) << key;
    }
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("escape.json"))));
}

// Filled past its bound, the cache drops the entries written longest ago until it fits; one entry
// larger than the bound is not kept and drops nothing.
TEST(FileCache, StaysWithinItsBoundDroppingTheOldestFirst) {
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("months"));
    platform::FileCache cache(folder, 10 * 1024);
    const QByteArray threeKb(3 * 1024, 'x');
    const auto put = [&](const char* key) {
        cache.put(QString::fromLatin1(key), threeKb);
        cache.waitForDone();
        QThread::msleep(15); // distinct times, whatever the file system's resolution
    };
    put("m1.json");
    put("m2.json");
    put("m3.json");
    put("m1.json"); // written again: now the newest
    put("m4.json");
    EXPECT_LE(folderBytes(folder), 10 * 1024);
    EXPECT_EQ(QDir(folder).entryList(QDir::Files, QDir::Name),
              (QStringList{QStringLiteral("m1.json"), QStringLiteral("m3.json"), QStringLiteral("m4.json")}));

    cache.put(QStringLiteral("huge.json"), QByteArray(11 * 1024, 'h'));
    cache.waitForDone();
    EXPECT_FALSE(runSync(cache.get(QStringLiteral("huge.json"))));
    EXPECT_EQ(QDir(folder).entryList(QDir::Files).size(), 3);

    runSync(cache.clear());
    EXPECT_TRUE(QDir(folder).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

// Replaces the entry in a process that may write no more than 64 kB to a file: the system ends it
// in the middle of the write.
void replaceUnderAFileSizeLimit(const QString& folder) {
    const rlimit noCore{0, 0};
    setrlimit(RLIMIT_CORE, &noCore);
    const rlimit small{64 * 1024, 64 * 1024};
    setrlimit(RLIMIT_FSIZE, &small);
    platform::FileCache cache(folder, 1024 * 1024);
    cache.putNow(QStringLiteral("month.json"), QByteArray(1024 * 1024, 'n'));
    std::_Exit(0);
}

// A process that dies in the middle of replacing an entry (here the file size limit kills it, a
// real signal in the middle of the write) leaves the entry before it whole, and what it left
// behind is cleared by the next write once the bound needs the room.
TEST(FileCache, AnInterruptedWriteKeepsTheOldEntryWhole) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("months"));
    const QByteArray old(8 * 1024, 'o');
    {
        platform::FileCache cache(folder, 1024 * 1024);
        cache.putNow(QStringLiteral("month.json"), old);
    }
    EXPECT_EXIT(replaceUnderAFileSizeLimit(folder), testing::KilledBySignal(SIGXFSZ), "");
    platform::FileCache cache(folder, 80 * 1024);
    const auto entry = cache.getNow(QStringLiteral("month.json"));
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->bytes, old);

    cache.putNow(QStringLiteral("next.json"), QByteArray(70 * 1024, 'x'));
    EXPECT_LE(folderBytes(folder), 80 * 1024);
    EXPECT_TRUE(QFile::exists(QDir(folder).filePath(QStringLiteral("next.json"))));
}

} // namespace

namespace {

// What another program (or a person) may leave in the folder: the cache reads only its own regular
// files, never through a link, never from a pipe, never more than its bound; a write never goes
// through a link; the folder and its files are this user's alone.
TEST(FileCache, TrustsNothingItFindsInItsFolder) {
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("months"));
    platform::FileCache cache(folder, 1024);
    cache.put(QStringLiteral("own.json"), "{}");
    cache.waitForDone();
    ASSERT_TRUE(runSync(cache.get(QStringLiteral("own.json"))));
    EXPECT_EQ(QFileInfo(folder).permissions(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                   QFileDevice::ExeOwner | QFileDevice::ReadUser |
                                                   QFileDevice::WriteUser | QFileDevice::ExeUser);
    EXPECT_EQ(QFileInfo(folder + QStringLiteral("/own.json")).permissions(),
              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser |
                  QFileDevice::WriteUser);

    // A link out of the folder: not read, and a write replaces the link, leaving its target alone.
    const QString outside = dir.filePath(QStringLiteral("outside.txt"));
    ASSERT_TRUE(writeFile(outside, "secret"));
    ASSERT_TRUE(QFile::link(outside, folder + QStringLiteral("/linked.json")));
    EXPECT_FALSE(runSync(cache.get(QStringLiteral("linked.json"))));
    cache.put(QStringLiteral("linked.json"), "{\"new\":1}");
    cache.waitForDone();
    EXPECT_EQ(readFile(outside), QByteArray("secret"));
    EXPECT_FALSE(QFileInfo(folder + QStringLiteral("/linked.json")).isSymLink());
    EXPECT_EQ(runSync(cache.get(QStringLiteral("linked.json")))->bytes, QByteArray("{\"new\":1}"));

    // A link to an endless device and a pipe nobody writes to: passed over at once.
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), folder + QStringLiteral("/zero.json")));
    ASSERT_EQ(::mkfifo(QFile::encodeName(folder + QStringLiteral("/pipe.json")).constData(), 0600), 0);
    EXPECT_FALSE(runSync(cache.get(QStringLiteral("zero.json"))));
    EXPECT_FALSE(runSync(cache.get(QStringLiteral("pipe.json"))));
    // A file larger than the whole bound was not written by the cache: not read.
    ASSERT_TRUE(writeFile(folder + QStringLiteral("/big.json"), QByteArray(2048, ' ')));
    EXPECT_FALSE(runSync(cache.get(QStringLiteral("big.json"))));
    EXPECT_TRUE(runSync(cache.get(QStringLiteral("own.json"))));

    // Clearing takes links and pipes too, and nothing outside.
    runSync(cache.clear());
    EXPECT_TRUE(QDir(folder)
                    .entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot)
                    .isEmpty());
    EXPECT_EQ(readFile(outside), QByteArray("secret"));
}

} // namespace
