#pragma once

#include <QString>

namespace platform::json {

// The JSON decoders are built twice: for any x86-64 processor, and for Haswell-class ones (AVX2,
// BMI, PCLMUL, LZCNT: Intel since 2013, AMD since 2015), where simdjson parses several times faster.
// The program itself runs on any x86-64; which build decodes is chosen once, at the first answer.
enum class JsonKernel { Baseline, Avx2 };

// The environment variable TESSARO_JSON_KERNEL=baseline forces the portable build (for tests and
// measurements); "avx2" is taken only where the processor offers it.
JsonKernel jsonKernel();
// Whether this processor can run the AVX2 build (and this program has one).
bool avx2KernelAvailable();
QString jsonKernelName(JsonKernel kernel);

} // namespace platform::json
