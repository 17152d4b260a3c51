#include "platform/core/json/large_documents.h"

#include <atomic>

namespace platform::json {
namespace {

std::atomic<std::size_t> largeBytes = 32 * 1024 * 1024;
thread_local std::size_t releasedBytes = 0;

} // namespace

std::size_t largeDocumentBytes() {
    return largeBytes.load(std::memory_order_relaxed);
}

void setLargeDocumentBytes(std::size_t bytes) {
    largeBytes = bytes;
}

std::size_t releasedIndexBytes() {
    return releasedBytes;
}

void countReleasedIndexBytes(std::size_t bytes) {
    releasedBytes += bytes;
}

} // namespace platform::json
