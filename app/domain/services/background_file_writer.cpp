/*
 * Writes chunks on its own thread while the caller fills the next, two buffers going round between
 * them. hand() trades a full buffer for the spare, run() writes it and returns it as the spare,
 * and finish() waits out the last write. One failed write makes hand() and finish() return false
 * from then on.
 */
#include "app/domain/services/background_file_writer.h"

#include <utility>

namespace tessaro {

BackgroundFileWriter::BackgroundFileWriter(Write write)
    : m_write(std::move(write)), m_thread([this] { run(); }) {}

BackgroundFileWriter::~BackgroundFileWriter() {
    {
        const std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    m_changed.notify_all();
    m_thread.join();
}

bool BackgroundFileWriter::hand(QByteArray& chunk, qsizetype size) {
    std::unique_lock lock(m_mutex);
    if (!m_spareMade) {
        m_spare = QByteArray(chunk.size(), Qt::Uninitialized);
        m_spareMade = true;
    }
    // The spare comes back once the writer thread has written what it held.
    m_changed.wait(lock, [this] { return m_failed || !m_spare.isNull(); });
    if (m_failed)
        return false;
    // m_spare stays null until this chunk is written, so the next hand() blocks till then.
    m_pending = std::exchange(chunk, std::exchange(m_spare, QByteArray()));
    m_pendingSize = size;
    m_hasPending = true;
    lock.unlock();
    m_changed.notify_all();
    return true;
}

bool BackgroundFileWriter::finish() {
    std::unique_lock lock(m_mutex);
    // m_hasPending is already false during a write; the null spare shows one is still running.
    m_changed.wait(lock,
                   [this] { return m_failed || (!m_hasPending && (!m_spareMade || !m_spare.isNull())); });
    return !m_failed;
}

void BackgroundFileWriter::run() {
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_changed.wait(lock, [this] { return m_stop || m_hasPending; });
        // Stop wins over a pending chunk: unless finish() came first, it is dropped unwritten.
        if (m_stop)
            return;
        QByteArray chunk = std::exchange(m_pending, QByteArray());
        const qsizetype size = m_pendingSize;
        m_hasPending = false;
        lock.unlock();
        const bool written = m_write(chunk.constData(), size);
        lock.lock();
        m_failed = m_failed || !written;
        m_spare = std::move(chunk);
        m_changed.notify_all();
    }
}

} // namespace tessaro
