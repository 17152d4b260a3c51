#pragma once

#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

// Built once per processor kernel, as the reader is (see json_kernel.h): the scan counts bits in
// every 64 bytes, which the AVX2 kernel's processors do in one instruction.
#ifndef TESSARO_JSON_KERNEL
#define TESSARO_JSON_KERNEL baseline
#endif

namespace platform::json {

// Where the objects of one list of a root object lie, found by a scan that tells strings from
// structure and checks little else. It lets a large answer be read in parts without a parse of it
// whole first: each object is then read as a document of its own, and the answer without them (the
// list left empty) as one more, which together check every byte the scan did not.
struct ListOutline {
    std::size_t open = 0;  // the list's '['
    std::size_t close = 0; // its ']'
    std::vector<std::string_view> objects;
};

inline namespace TESSARO_JSON_KERNEL {

// Nothing when the answer is not as expected: no object at the root, the key missing, there twice
// or written with escapes, the list not a list or holding anything but objects, or anything but
// blanks and single commas between them. The reader then reads the answer as a whole.
std::optional<ListOutline> outlineRootList(std::string_view json, std::string_view key);

} // namespace TESSARO_JSON_KERNEL

#if TESSARO_HAS_AVX2_KERNEL && !defined(TESSARO_JSON_KERNEL_AVX2)
// The AVX2 build's scan by name, for tests and measurements (run it only where avx2KernelAvailable()).
namespace avx2 {
std::optional<ListOutline> outlineRootList(std::string_view json, std::string_view key);
}
#endif

} // namespace platform::json
