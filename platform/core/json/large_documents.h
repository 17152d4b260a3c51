#pragma once

#include <cstddef>
#include <functional>

// Shared by both builds of the reader (see json_kernel.h).
namespace platform::json {

// The size above which an answer is a large document: its index is given back as it is read, and
// the thread's parser gives back its room after it. 32 MB; tests lower it.
std::size_t largeDocumentBytes();
void setLargeDocumentBytes(std::size_t bytes);

// The size from which an answer's parts are read on two threads (see forEachPart). 4 MB; tests
// change it.
std::size_t splitDocumentBytes();
void setSplitDocumentBytes(std::size_t bytes);

// Calls read(i) once for every i below count, on two threads of their own (one on a processor with
// a single core) below the interface thread, each taking the next index when it is free; each
// thread calls done, when given, after its last. When calls throw, the lowest index's exception is
// rethrown once every call has ended: indices above one that failed may not be read at all.
void forEachPart(std::size_t count, const std::function<void(std::size_t)>& read,
                 const std::function<void()>& done = {});

// How much index the calling thread has given back so far.
std::size_t releasedIndexBytes();
void countReleasedIndexBytes(std::size_t bytes);

} // namespace platform::json
