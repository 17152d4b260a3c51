#pragma once

#include <QByteArray>

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace tessaro {

// Writes chunks on a thread of its own, so one chunk is written while the next is made. Two buffers
// take turns: the one handed over is written while the other is filled.
class BackgroundFileWriter {
public:
    // Runs on the writer thread, one chunk at a time; false when the file refused the bytes.
    using Write = std::function<bool(const char* bytes, qsizetype size)>;

    explicit BackgroundFileWriter(Write write);
    // Waits for the chunk being written, if any; chunks not yet written are dropped.
    ~BackgroundFileWriter();
    BackgroundFileWriter(const BackgroundFileWriter&) = delete;
    BackgroundFileWriter& operator=(const BackgroundFileWriter&) = delete;

    // Hands over the first size bytes of chunk, and puts in chunk a buffer of the same size to fill
    // next. False when an earlier chunk could not be written.
    bool hand(QByteArray& chunk, qsizetype size);
    // Waits until every chunk handed over is written; false when one could not be.
    bool finish();

private:
    void run();

    Write m_write;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    QByteArray m_pending; // handed over, not yet taken by the writer thread
    qsizetype m_pendingSize = 0;
    bool m_hasPending = false;
    QByteArray m_spare; // free to be filled; null while the writer thread holds it
    bool m_spareMade = false;
    bool m_failed = false;
    bool m_stop = false;
    std::thread m_thread;
};

} // namespace tessaro
