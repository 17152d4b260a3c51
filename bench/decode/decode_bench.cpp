// Decoding of large month answers: our strict decoders beside simdjson's raw DOM parse of the same
// bytes (the floor) and QJsonDocument::fromJson (what Qt alone would do).
#include "app/domain/models/machine_breakdown.h"
#include "app/domain/models/operator_breakdown.h"
#include "sample_data.h"

#include <QJsonDocument>

#include <benchmark/benchmark.h>
#include <simdjson.h>

namespace {

// About 20 MB each, held the way the HTTP client hands them over (with room for the padding): the sample
// data's machines multiplied until the answer is that large.
const QByteArray& machineAnswer() {
    static const QByteArray json = [] {
        const std::string text = devserver::SampleData({42, 46}).machineTypeBreakdownJson({2025, 3});
        return platform::json::withJsonPadding(QByteArrayView(text.data(), qsizetype(text.size())));
    }();
    return json;
}

const QByteArray& operatorAnswer() {
    static const QByteArray json = [] {
        const std::string text = devserver::SampleData({42, 39}).operatorBreakdownJson({2025, 3});
        return platform::json::withJsonPadding(QByteArrayView(text.data(), qsizetype(text.size())));
    }();
    return json;
}

template <typename Record>
void ours(benchmark::State& state, const QByteArray& json) {
    for (auto _ : state) {
        Record record = Record::fromJson(json);
        benchmark::DoNotOptimize(record);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * json.size());
    state.counters["MB"] = double(json.size()) / 1e6;
}

void simdjsonDom(benchmark::State& state, const QByteArray& json) {
    simdjson::dom::parser parser;
    const simdjson::padded_string padded(json.constData(), size_t(json.size()));
    for (auto _ : state) {
        simdjson::dom::element root = parser.parse(padded);
        benchmark::DoNotOptimize(root);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * json.size());
}

void qtJson(benchmark::State& state, const QByteArray& json) {
    for (auto _ : state) {
        QJsonDocument document = QJsonDocument::fromJson(json);
        benchmark::DoNotOptimize(document);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * json.size());
}

void machineOurs(benchmark::State& s) {
    ours<tessaro::MonthlyMachineBreakdown>(s, machineAnswer());
}
void machineDom(benchmark::State& s) {
    simdjsonDom(s, machineAnswer());
}
void machineQt(benchmark::State& s) {
    qtJson(s, machineAnswer());
}
void operatorOurs(benchmark::State& s) {
    ours<tessaro::MonthlyOperatorBreakdown>(s, operatorAnswer());
}
void operatorDom(benchmark::State& s) {
    simdjsonDom(s, operatorAnswer());
}
void operatorQt(benchmark::State& s) {
    qtJson(s, operatorAnswer());
}

// Each runs warm, as a long-running program would: the first pass of QJsonDocument alone pays
// several times its steady cost for fresh memory.
BENCHMARK(machineOurs)
    ->Name("machine_type/ours_full_decode")
    ->Unit(benchmark::kMillisecond)
    ->MinWarmUpTime(1.0);
BENCHMARK(machineDom)
    ->Name("machine_type/simdjson_dom_parse")
    ->Unit(benchmark::kMillisecond)
    ->MinWarmUpTime(1.0);
BENCHMARK(machineQt)
    ->Name("machine_type/QJsonDocument_fromJson")
    ->Unit(benchmark::kMillisecond)
    ->MinWarmUpTime(1.0);
BENCHMARK(operatorOurs)->Name("operator/ours_full_decode")->Unit(benchmark::kMillisecond)->MinWarmUpTime(1.0);
BENCHMARK(operatorDom)
    ->Name("operator/simdjson_dom_parse")
    ->Unit(benchmark::kMillisecond)
    ->MinWarmUpTime(1.0);
BENCHMARK(operatorQt)
    ->Name("operator/QJsonDocument_fromJson")
    ->Unit(benchmark::kMillisecond)
    ->MinWarmUpTime(1.0);

} // namespace

BENCHMARK_MAIN();
