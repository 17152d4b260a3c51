#include "platform/core/json/large_documents.h"

#include "platform/core/background_priority.h"

#include <QThreadPool>

#include <atomic>
#include <exception>
#include <latch>
#include <thread>
#include <vector>

namespace platform::json {
namespace {

std::atomic<std::size_t> largeBytes = 32 * 1024 * 1024;
std::atomic<std::size_t> splitBytes = 4 * 1024 * 1024;
thread_local std::size_t releasedBytes = 0;

} // namespace

std::size_t largeDocumentBytes() {
    return largeBytes.load(std::memory_order_relaxed);
}

void setLargeDocumentBytes(std::size_t bytes) {
    largeBytes = bytes;
}

std::size_t splitDocumentBytes() {
    return splitBytes.load(std::memory_order_relaxed);
}

void setSplitDocumentBytes(std::size_t bytes) {
    splitBytes = bytes;
}

namespace {

// The readers are two threads kept for the program's life. The allocator gives each thread an
// arena of its own: a month read by the same threads as the month before is made in the room that
// one left when it was freed, where threads of their own could be handed other arenas and make the
// new month in fresh memory, beside the free room of the old.
QThreadPool& readers() {
    static QThreadPool pool;
    static const bool prepared = [] {
        pool.setMaxThreadCount(2);
        pool.setExpiryTimeout(-1);
        return true;
    }();
    (void)prepared;
    return pool;
}

} // namespace

void forEachPart(std::size_t count, const std::function<void(std::size_t)>& read,
                 const std::function<void()>& done) {
    std::atomic<std::size_t> next = 0;
    std::atomic<std::size_t> firstFailed = count;
    std::vector<std::exception_ptr> errors(count);
    const auto work = [&] {
        for (std::size_t i = next++; i < count; i = next++) {
            // A part before has failed: its error is the one told.
            if (i > firstFailed.load())
                break;
            try {
                read(i);
            } catch (...) {
                errors[i] = std::current_exception();
                std::size_t failed = firstFailed.load();
                while (i < failed && !firstFailed.compare_exchange_weak(failed, i)) {
                }
            }
        }
        if (done)
            done();
    };
    // Both readers below the interface thread, which paints the progress meanwhile; the calling
    // thread, a pool's, waits. Readers busy with another answer leave the work to it.
    const std::ptrdiff_t wanted = count > 1 && std::thread::hardware_concurrency() > 1 ? 2 : 1;
    std::latch finished(wanted);
    std::ptrdiff_t started = 0;
    for (; started < wanted; ++started) {
        const bool taken = readers().tryStart([&] {
            runBelowInterface();
            work();
            finished.count_down();
        });
        if (!taken)
            break;
    }
    if (started == 0)
        work();
    finished.count_down(wanted - started);
    finished.wait();
    for (const std::exception_ptr& error : errors)
        if (error)
            std::rethrow_exception(error);
}

std::size_t releasedIndexBytes() {
    return releasedBytes;
}

void countReleasedIndexBytes(std::size_t bytes) {
    releasedBytes += bytes;
}

} // namespace platform::json
