#include "platform/core/json/large_documents.h"

#include "platform/core/background_priority.h"

#include <array>
#include <atomic>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <optional>
#include <system_error>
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

// The readers: two threads kept for the program's life. The allocator gives each thread an arena of
// its own: a month read by the same threads as the month before is made in the room that one left
// when it was freed, where threads of their own could be handed other arenas and make the new month
// in fresh memory, beside the free room of the old.
class Readers {
public:
    static Readers& instance() {
        static Readers readers;
        return readers;
    }

    ~Readers() {
        {
            const std::lock_guard lock(m_mutex);
            m_stopping = true;
        }
        m_wake.notify_all();
        for (Reader& reader : m_readers)
            if (reader.thread.joinable())
                reader.thread.join();
    }

    // Runs `work` on up to `wanted` readers that are idle and returns once all of them have ended
    // it; false when none was idle (all busy with another answer), and nothing ran.
    bool run(std::size_t wanted, const std::function<void()>& work) {
        std::unique_lock lock(m_mutex);
        int pending = 0;
        for (Reader& reader : m_readers) {
            if (std::size_t(pending) == wanted)
                break;
            if (reader.job || !started(reader))
                continue;
            reader.job = Job{&work, &pending};
            ++pending;
        }
        if (pending == 0)
            return false;
        m_wake.notify_all();
        m_done.wait(lock, [&] { return pending == 0; });
        return true;
    }

private:
    struct Job {
        const std::function<void()>* work;
        int* pending; // the caller's count of readers still at it
    };
    struct Reader {
        std::thread thread;
        std::optional<Job> job;
    };

    // Made at first use; false when the system gives no thread.
    bool started(Reader& reader) {
        if (reader.thread.joinable())
            return true;
        try {
            reader.thread = std::thread([this, &reader] { serve(reader); });
        } catch (const std::system_error&) {
            return false;
        }
        return true;
    }

    void serve(Reader& reader) {
        // Below the interface thread, which paints the progress meanwhile.
        runBelowInterface();
        std::unique_lock lock(m_mutex);
        for (;;) {
            m_wake.wait(lock, [&] { return reader.job || m_stopping; });
            if (!reader.job)
                return;
            const Job job = *reader.job;
            lock.unlock();
            (*job.work)();
            lock.lock();
            // Idle again before the caller hears of it: its next answer finds the reader free.
            reader.job.reset();
            if (--*job.pending == 0)
                m_done.notify_all();
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_wake, m_done;
    bool m_stopping = false;
    std::array<Reader, 2> m_readers;
};

} // namespace

void forEachPart(std::size_t count, const std::function<void(std::size_t)>& read,
                 const std::function<void()>& done) {
    std::atomic<std::size_t> next = 0;
    std::atomic<std::size_t> firstFailed = count;
    std::vector<std::exception_ptr> errors(count);
    const std::function<void()> work = [&] {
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
    // The calling thread, a pool's, waits; readers busy with another answer leave the work to it.
    const std::size_t wanted = count > 1 && std::thread::hardware_concurrency() > 1 ? 2 : 1;
    if (!Readers::instance().run(wanted, work))
        work();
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
