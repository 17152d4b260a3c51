#pragma once

#include <QByteArray>
#include <QCoroTask>
#include <QDateTime>
#include <QString>
#include <QThreadPool>

#include <optional>

namespace platform {

// Answers kept on disk for when their source cannot be reached: one file per key in a folder of
// the cache's own, each written whole or not at all, the folder held under a size bound by dropping
// the files written longest ago first. The files are read and written on a thread of the cache's
// own, one at a time, so a large answer never holds up the interface or the decoding.
class FileCache {
public:
    struct Entry {
        QByteArray bytes;
        QDateTime savedAt; // when it was written
    };

    FileCache(QString folder, qint64 maxBytes);
    // Waits for the writes handed over.
    ~FileCache();
    FileCache(const FileCache&) = delete;
    FileCache& operator=(const FileCache&) = delete;

    const QString& folder() const { return m_folder; }
    qint64 maxBytes() const { return m_maxBytes; }

    // Keeps the bytes under the key, replacing what it held, without waiting for the write. A key
    // is a plain file name of our own (letters, digits, '-', '_', '.'); any other is refused. A
    // failed write is logged and leaves the entry before it.
    void put(QString key, QByteArray bytes);
    // What the key holds, or nothing: only a regular file no larger than the bound is read, never
    // through a link and never waiting (a pipe under an entry's name is passed over).
    QCoro::Task<std::optional<Entry>> get(QString key);
    // Drops an entry that turned out unusable.
    void remove(QString key);
    // Drops every entry, after the writes handed over.
    QCoro::Task<> clear();
    // Waits until everything handed over is done (tests, shutdown).
    void waitForDone();

    // The same on the calling thread; putNow raises Error when the file cannot be written.
    void putNow(const QString& key, QByteArray bytes);
    std::optional<Entry> getNow(const QString& key) const;
    void clearNow();
    static bool isValidKey(const QString& key);

private:
    void prepareFolder() const;
    void prune(const QString& written);

    QString m_folder;
    qint64 m_maxBytes;
    QThreadPool m_thread;
};

} // namespace platform
