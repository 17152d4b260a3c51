#include "platform/core/file_cache.h"

#include "platform/core/background_priority.h"
#include "platform/core/errors.h"
#include "platform/core/json/json_reader.h"
#include "platform/core/logger.h"
#include "platform/core/off_thread.h"
#include "platform/core/safe_file_writer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace platform {

FileCache::FileCache(QString folder, qint64 maxBytes) : m_folder(std::move(folder)), m_maxBytes(maxBytes) {
    m_thread.setObjectName(QStringLiteral("cache"));
    m_thread.setMaxThreadCount(1); // one file operation at a time, in the order handed over
    m_thread.setExpiryTimeout(-1);
}

FileCache::~FileCache() {
    waitForDone();
}

bool FileCache::isValidKey(const QString& key) {
    if (key.isEmpty() || key.startsWith(QLatin1Char('.')) || key.size() > 200)
        return false;
    for (const QChar c : key)
        if (!(c.isLetterOrNumber() && c.unicode() < 128) && c != u'-' && c != u'_' && c != u'.')
            return false;
    return true;
}

void FileCache::put(QString key, QByteArray bytes) {
    if (!isValidKey(key))
        throw Error(QStringLiteral("Not a cache key: %1").arg(key));
    (void)QtConcurrent::run(&m_thread, [this, key = std::move(key), bytes = std::move(bytes)]() mutable {
        // Written while the window builds and paints the month it came with.
        runBelowInterface();
        try {
            putNow(key, std::move(bytes));
        } catch (const Error& error) {
            logLine(QStringLiteral("[Cache] %1").arg(error.toString()));
        }
    });
}

QCoro::Task<std::optional<FileCache::Entry>> FileCache::get(QString key) {
    if (!isValidKey(key))
        co_return std::nullopt;
    // Named before it is awaited: g++ 12 mishandles temporaries inside a co_await expression.
    auto reading = offThread([this, key] { return getNow(key); }, &m_thread);
    co_return co_await std::move(reading);
}

void FileCache::remove(QString key) {
    if (!isValidKey(key))
        return;
    (void)QtConcurrent::run(&m_thread,
                            [this, key = std::move(key)] { QFile::remove(m_folder + u'/' + key); });
}

QCoro::Task<> FileCache::clear() {
    auto clearing = offThread(
        [this] {
            clearNow();
            return true;
        },
        &m_thread);
    co_await std::move(clearing);
}

void FileCache::waitForDone() {
    m_thread.waitForDone();
}

namespace {

constexpr QFileDevice::Permissions kOwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

// A large answer is read and written half a megabyte per call into the system: a kernel that does
// not preempt its own work keeps the window (and Qt's painting helpers, which it waits for) off
// that core until the call returns, and a buffered write of 4 MB held it about 9 ms.
constexpr qsizetype kPieceBytes = 512 * 1024;

// The whole pages of the bytes before `end`, written, go back to the system while the rest is
// written: the cache's is then the last copy of a month's answer, which a Refresh right after would
// otherwise find still in memory beside the next one. Never the page the bytes begin in, which
// the allocator shares; nothing while another copy is still read.
void giveBackWritten(QByteArray& bytes, qsizetype end) {
#ifdef Q_OS_LINUX
    if (!bytes.isDetached())
        return;
    static const auto page = std::uintptr_t(::sysconf(_SC_PAGESIZE));
    const auto start = reinterpret_cast<std::uintptr_t>(bytes.constData());
    const std::uintptr_t from = (start + page - 1) & ~(page - 1);
    const std::uintptr_t to = (start + std::uintptr_t(end)) & ~(page - 1);
    if (to > from)
        ::madvise(reinterpret_cast<void*>(from), to - from, MADV_DONTNEED);
#else
    (void)bytes;
    (void)end;
#endif
}

// Everything in the folder that is not a folder itself, links (whatever they lead to) included.
QFileInfoList entriesIn(const QString& folder, QDir::SortFlags sort = QDir::NoSort) {
    QFileInfoList found;
    for (const QFileInfo& info : QDir(folder).entryInfoList(
             QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, sort))
        if (info.isSymLink() || !info.isDir())
            found.append(info);
    return found;
}

} // namespace

// The folder is this user's alone and never a link: what is kept there are a company's figures.
void FileCache::prepareFolder() const {
    if (QFileInfo(m_folder).isSymLink())
        throw Error(QStringLiteral("The cache folder %1 is a link; nothing is kept there").arg(m_folder));
    if (!QDir().mkpath(m_folder))
        throw Error(QStringLiteral("Cannot make the cache folder %1").arg(m_folder));
    QFile::setPermissions(m_folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

void FileCache::putNow(const QString& key, QByteArray bytes) {
    prepareFolder();
    const QString path = m_folder + u'/' + key;
    // Never written through: a link or anything else under the name goes, and a new file takes it.
    const QFileInfo there(path);
    if ((there.isSymLink() || (there.exists() && !there.isFile())) && !QFile::remove(path))
        throw Error(QStringLiteral("Cannot replace %1 in the cache folder").arg(key));
    SafeFileWriter writer(path);
    for (qsizetype at = 0; at < bytes.size(); at += kPieceBytes) {
        const qsizetype end = std::min(at + kPieceBytes, bytes.size());
        if (!writer.write(bytes.constData() + at, end - at))
            throw Error(QStringLiteral("Cannot write the cache entry %1: %2").arg(key, writer.errorString()));
        giveBackWritten(bytes, end);
    }
    // The system holds them now: a large answer is not kept through the wait for the disk, which
    // may last until the next month has come.
    bytes = QByteArray();
    writer.commit();
    QFile::setPermissions(path, kOwnerOnly);
    prune(key);
}

std::optional<FileCache::Entry> FileCache::getNow(const QString& key) const {
    const QString path = m_folder + u'/' + key;
    if (QFileInfo(m_folder).isSymLink())
        return std::nullopt;
#ifdef Q_OS_UNIX
    // Only a regular file of a size we keep, never through a link, and never waiting on a pipe.
    const int fd =
        ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    struct stat status {};
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode) || status.st_size > m_maxBytes) {
        ::close(fd);
        return std::nullopt;
    }
    QFile file;
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return std::nullopt;
    }
    const qint64 size = status.st_size;
#else
    const QFileInfo info(path);
    if (info.isSymLink() || !info.isFile() || info.size() > m_maxBytes)
        return std::nullopt;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const qint64 size = info.size();
#endif
    // No more than was there when it was opened, whatever is appended meanwhile; with room for the
    // JSON parser's padding behind, so that the answer is read where it lies, never copied.
    Entry entry{QByteArray(), QFileInfo(path).lastModified()};
    entry.bytes.reserve(size + qsizetype(json::kJsonPadding));
    entry.bytes.resize(size);
    for (qint64 at = 0; at < size;) {
        const qint64 read = file.read(entry.bytes.data() + at, std::min<qint64>(kPieceBytes, size - at));
        if (read <= 0)
            return std::nullopt;
        at += read;
    }
    if (file.error() != QFileDevice::NoError)
        return std::nullopt;
    return entry;
}

void FileCache::clearNow() {
    for (const QFileInfo& entry : entriesIn(m_folder))
        QFile::remove(entry.filePath());
}

// Everything in the folder counts, what an interrupted write left behind too; the files written
// longest ago go first. An entry larger than the whole bound is not kept, and costs the others
// nothing.
void FileCache::prune(const QString& written) {
    QDir folder(m_folder);
    const QString writtenPath = folder.filePath(written);
    if (QFileInfo(writtenPath).size() > m_maxBytes) {
        QFile::remove(writtenPath);
        return;
    }
    const QFileInfoList files = entriesIn(m_folder, QDir::Time); // newest first
    qint64 total = 0;
    for (const QFileInfo& file : files)
        total += file.isSymLink() ? 0 : file.size();
    for (qsizetype i = files.size() - 1; i >= 0 && total > m_maxBytes; --i)
        if (files[i].filePath() != writtenPath && QFile::remove(files[i].filePath()))
            total -= files[i].size();
}

} // namespace platform
