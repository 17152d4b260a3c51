/*
 * Picks the JSON decoder build once per process, by the environment override first and the
 * processor's abilities second.
 */
#include "platform/core/json/json_kernel.h"

#include <QtGlobal>

#include <simdjson.h>

namespace platform::json {

bool avx2KernelAvailable() {
#if TESSARO_HAS_AVX2_KERNEL
    // simdjson's own test of the processor, for exactly the instructions its AVX2 parser uses.
    const simdjson::implementation* haswell = simdjson::get_available_implementations()["haswell"];
    // Null when the linked simdjson was built without that implementation.
    return haswell != nullptr && haswell->supported_by_runtime_system();
#else
    return false;
#endif
}

JsonKernel jsonKernel() {
    // Initialised once, even when several threads call at the same time; changing the variable
    // afterwards has no effect.
    static const JsonKernel chosen = [] {
        const QByteArray forced = qgetenv("TESSARO_JSON_KERNEL");
        if (forced == "baseline")
            return JsonKernel::Baseline;
        return avx2KernelAvailable() ? JsonKernel::Avx2 : JsonKernel::Baseline;
    }();
    return chosen;
}

QString jsonKernelName(JsonKernel kernel) {
    return kernel == JsonKernel::Avx2 ? QStringLiteral("avx2") : QStringLiteral("baseline");
}

} // namespace platform::json
