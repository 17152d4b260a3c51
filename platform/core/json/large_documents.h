#pragma once

#include <cstddef>

// Shared by both builds of the reader (see json_kernel.h).
namespace platform::json {

// The size above which an answer is a large document: its index is given back as it is read, and
// the thread's parser gives back its room after it. 32 MB; tests lower it.
std::size_t largeDocumentBytes();
void setLargeDocumentBytes(std::size_t bytes);

// How much index the calling thread has given back so far.
std::size_t releasedIndexBytes();
void countReleasedIndexBytes(std::size_t bytes);

} // namespace platform::json
