#include "platform/core/file_cache.h"

#include "platform/core/errors.h"
#include "platform/core/logger.h"
#include "platform/core/off_thread.h"
#include "platform/core/safe_file_writer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtConcurrent/QtConcurrentRun>

namespace platform {

FileCache::FileCache(QString folder, qint64 maxBytes) : m_folder(std::move(folder)), m_maxBytes(maxBytes) {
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
    (void)QtConcurrent::run(&m_thread, [this, key = std::move(key), bytes = std::move(bytes)] {
        try {
            putNow(key, bytes);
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

void FileCache::putNow(const QString& key, const QByteArray& bytes) {
    if (!QDir().mkpath(m_folder))
        throw Error(QStringLiteral("Cannot make the cache folder %1").arg(m_folder));
    SafeFileWriter writer(m_folder + u'/' + key);
    if (!writer.write(bytes.constData(), bytes.size()))
        throw Error(QStringLiteral("Cannot write the cache entry %1: %2").arg(key, writer.errorString()));
    writer.commit();
    prune(key);
}

std::optional<FileCache::Entry> FileCache::getNow(const QString& key) const {
    QFile file(m_folder + u'/' + key);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    Entry entry{file.readAll(), QFileInfo(file).lastModified()};
    if (file.error() != QFileDevice::NoError)
        return std::nullopt;
    return entry;
}

void FileCache::clearNow() {
    QDir folder(m_folder);
    for (const QString& name : folder.entryList(QDir::Files | QDir::Hidden | QDir::System))
        folder.remove(name);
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
    const QFileInfoList files =
        folder.entryInfoList(QDir::Files | QDir::Hidden | QDir::System, QDir::Time); // newest first
    qint64 total = 0;
    for (const QFileInfo& file : files)
        total += file.size();
    for (qsizetype i = files.size() - 1; i >= 0 && total > m_maxBytes; --i)
        if (files[i].filePath() != writtenPath && QFile::remove(files[i].filePath()))
            total -= files[i].size();
}

} // namespace platform
