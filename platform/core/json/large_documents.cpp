#include "platform/core/json/large_documents.h"

#include "platform/core/background_priority.h"

#include <atomic>
#include <exception>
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

void forEachPart(std::size_t count, const std::function<void(std::size_t)>& read) {
    std::atomic<std::size_t> next = 0;
    std::atomic<std::size_t> firstFailed = count;
    std::vector<std::exception_ptr> errors(count);
    const auto work = [&] {
        for (std::size_t i = next++; i < count; i = next++) {
            // A part before has failed: its error is the one told.
            if (i > firstFailed.load())
                return;
            try {
                read(i);
            } catch (...) {
                errors[i] = std::current_exception();
                std::size_t failed = firstFailed.load();
                while (i < failed && !firstFailed.compare_exchange_weak(failed, i)) {
                }
            }
        }
    };
    // Both readers below the interface thread, which paints the progress meanwhile; the calling
    // thread, a pool's, waits.
    std::vector<std::thread> readers;
    const std::size_t wanted = count > 1 && std::thread::hardware_concurrency() > 1 ? 2 : 1;
    for (std::size_t r = 0; r < wanted; ++r) {
        try {
            readers.emplace_back([&work] {
                runBelowInterface();
                work();
            });
        } catch (const std::system_error&) {
            break; // no more threads to be had
        }
    }
    if (readers.empty())
        work();
    for (std::thread& reader : readers)
        reader.join();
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
