/*
 * Implements the records' public decoding functions by forwarding each to the matching entry of
 * one kernel's namespace. Where the AVX2 build is compiled in, the macro asks jsonKernel() on each
 * call and takes the avx2 entry if the answer is Avx2, else the baseline one. An entry must exist
 * with the same signature in both namespaces, which decoder_entries.h ensures by declaring them
 * from one list.
 */
#include "app/domain/models/decoder_entries.h"
#include "platform/core/json/json_kernel.h"

// Every answer is decoded by the build for this processor.
#if TESSARO_HAS_AVX2_KERNEL
#define TESSARO_DECODE(entry, ...)                                                                           \
    (platform::json::jsonKernel() == platform::json::JsonKernel::Avx2                                        \
         ? decoding::avx2::entry(__VA_ARGS__)                                                                \
         : decoding::baseline::entry(__VA_ARGS__))
#else
// The avx2 namespace is not declared in such a build, so naming it here would not compile.
#define TESSARO_DECODE(entry, ...) decoding::baseline::entry(__VA_ARGS__)
#endif

namespace tessaro {

QList<Category> Category::listFromJson(const QByteArray& utf8) {
    return TESSARO_DECODE(categories, utf8);
}

QList<ItemWithCategory> ItemWithCategory::listFromJson(const QByteArray& utf8) {
    return TESSARO_DECODE(items, utf8);
}

MonthlyBreakdown MonthlyBreakdown::fromJson(const QByteArray& utf8) {
    return TESSARO_DECODE(monthlyBreakdown, utf8);
}

MonthlyMachineBreakdown MonthlyMachineBreakdown::fromJson(const QByteArray& utf8) {
    return TESSARO_DECODE(monthlyMachineBreakdown, utf8);
}

std::pair<int, int> MonthlyMachineBreakdown::readWeeks(const QByteArray& utf8, MachineWeekSink& sink) {
    return TESSARO_DECODE(machineWeeks, utf8, sink);
}

MonthlyOperatorBreakdown MonthlyOperatorBreakdown::fromJson(const QByteArray& utf8) {
    return TESSARO_DECODE(monthlyOperatorBreakdown, utf8);
}

} // namespace tessaro
