// libFuzzer target for one strict decoder, chosen at build time by TESSARO_FUZZ_DECODER. Any input
// must give either records or a platform error: never a crash, a hang or a sanitizer report.
#include "app/domain/models/category.h"
#include "app/domain/models/machine_breakdown.h"
#include "app/domain/models/monthly_breakdown.h"
#include "app/domain/models/operator_breakdown.h"
#include "platform/core/json/large_documents.h"

#include <cstddef>
#include <cstdint>

namespace {

// A machine-type month read a week at a time, in parts whatever its size, as a large one is.
[[maybe_unused]] void readMachineWeeksInParts(const QByteArray& json) {
    struct Counting : tessaro::MachineWeekSink {
        qsizetype weeks = 0;
        void start(qsizetype) override { weeks = 0; }
        void week(qsizetype, const tessaro::ItemMachineBreakdown&, const QString&,
                  tessaro::WeekMachineBreakdown&& week) override {
            weeks += week.machines.size() >= 0 ? 1 : 0;
        }
        void itemEnd(qsizetype) override {}
    } sink;
    platform::json::setSplitDocumentBytes(0);
    tessaro::MonthlyMachineBreakdown::readWeeks(json, sink);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray json(reinterpret_cast<const char*>(data), qsizetype(size));
    try {
        TESSARO_FUZZ_DECODER(json);
    } catch (const platform::Error&) {
        // Rejected input is the expected outcome for most of what the fuzzer makes.
    }
    return 0;
}
