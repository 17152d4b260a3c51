// libFuzzer target for one strict decoder, chosen at build time by TESSARO_FUZZ_DECODER. Any input
// must give either records or a platform error: never a crash, a hang or a sanitizer report.
#include "app/domain/models/category.h"
#include "app/domain/models/machine_breakdown.h"
#include "app/domain/models/monthly_breakdown.h"
#include "app/domain/models/operator_breakdown.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray json(reinterpret_cast<const char*>(data), qsizetype(size));
    try {
        TESSARO_FUZZ_DECODER(json);
    } catch (const platform::Error&) {
        // Rejected input is the expected outcome for most of what the fuzzer makes.
    }
    return 0;
}
