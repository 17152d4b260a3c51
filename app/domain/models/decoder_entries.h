#pragma once

#include "app/domain/models/category.h"
#include "app/domain/models/machine_breakdown.h"
#include "app/domain/models/monthly_breakdown.h"
#include "app/domain/models/operator_breakdown.h"

// Each kernel's decoders of whole answers. The records' fromJson takes the kernel the processor
// runs best; the decode benchmark measures each one by name.
#define TESSARO_DECODER_ENTRIES                                                                              \
    QList<Category> categories(const QByteArray& utf8);                                                      \
    QList<ItemWithCategory> items(const QByteArray& utf8);                                                   \
    MonthlyBreakdown monthlyBreakdown(const QByteArray& utf8);                                               \
    MonthlyMachineBreakdown monthlyMachineBreakdown(const QByteArray& utf8);                                 \
    MonthlyOperatorBreakdown monthlyOperatorBreakdown(const QByteArray& utf8);                               \
    std::pair<int, int> machineWeeks(const QByteArray& utf8, MachineWeekSink& sink);

namespace tessaro::decoding {
namespace baseline {
TESSARO_DECODER_ENTRIES
}
#if TESSARO_HAS_AVX2_KERNEL
namespace avx2 {
TESSARO_DECODER_ENTRIES
}
#endif
} // namespace tessaro::decoding

#undef TESSARO_DECODER_ENTRIES
