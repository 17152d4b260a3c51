// Decoding of large month answers, on each processor kernel of our decoders:
//   ours_<kernel>            our strict decoders, answer to records, as the program runs them: a
//                            large answer's items on two threads
//   ours_<kernel>_one_thread the same on one thread, the way the peers below run
//   scan_<kernel>            the scan that finds a large answer's items before they are read in
//                            parts (part of ours_<kernel>)
//   simdjson_dom_<kernel>    simdjson's DOM parse of the same bytes, no records (the floor)
//   QJsonDocument_fromJson   Qt's parse alone
//   QJsonDocument_records    Qt's parse plus the same records read from its tree (the fair peer)
#include "app/domain/models/decoder_entries.h"
#include "platform/core/json/json_kernel.h"
#include "platform/core/json/json_reader.h"
#include "platform/core/json/large_documents.h"
#include "platform/core/json/list_outline.h"
#include "qt_json_decoder.h"
#include "sample_data.h"

#include <QJsonDocument>

#include <benchmark/benchmark.h>
#include <malloc.h>
#include <simdjson.h>

namespace {

using namespace tessaro;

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

void bytes(benchmark::State& state, const QByteArray& json) {
    state.SetBytesProcessed(int64_t(state.iterations()) * json.size());
    state.counters["MB"] = double(json.size()) / 1e6;
}

// The same records whichever way they were made: item, type or week counts, a total, the
// machines' days and the weeks' means.
template <typename Machines>
double machineDays(const Machines& machines) {
    double sum = 0;
    for (const auto& machine : machines)
        for (const MachineDay& day : machine.days)
            sum += day.quantity + double(day.date.size());
    return sum;
}
template <typename Month>
double checksum(const Month& month) {
    double sum = double(month.items.size());
    for (const auto& item : month.items) {
        sum += item.quantity;
        for (const auto& week : item.weeks) {
            sum += week.quantity + double(week.operators.size()) +
                   (week.stats ? week.stats->meanPerVisit.value_or(0) : 0);
            for (const auto& record : week.operators)
                sum += machineDays(record.machines);
        }
    }
    return sum;
}
template <>
double checksum(const MonthlyMachineBreakdown& month) {
    double sum = double(month.items.size());
    for (const auto& item : month.items)
        for (const auto& type : item.machineTypes)
            for (const auto& week : type.weeks)
                sum += week.quantity + double(week.machines.size()) + machineDays(week.machines) +
                       (week.stats ? week.stats->meanPerVisit.value_or(0) : 0);
    return sum;
}

template <typename Month>
void decode(benchmark::State& state, const QByteArray& json, Month (*decoder)(const QByteArray&),
            Month (*reference)(const QByteArray&)) {
    if (checksum(decoder(json)) != checksum(reference(json))) {
        state.SkipWithError("the records differ from our decoder's");
        return;
    }
    // What the month's records hold on the heap, the parser's room already taken by the check.
    const std::size_t before = mallinfo2().uordblks;
    {
        const Month month = decoder(json);
        state.counters["records_MB"] = double(mallinfo2().uordblks - before) / 1e6;
    }
    for (auto _ : state) {
        Month month = decoder(json);
        benchmark::DoNotOptimize(month);
    }
    bytes(state, json);
}

template <typename Outline>
void scan(benchmark::State& state, const QByteArray& json, Outline outline) {
    const std::string_view text(json.constData(), std::size_t(json.size()));
    if (!outline(text, "items")) {
        state.SkipWithError("the scan found no items");
        return;
    }
    for (auto _ : state) {
        auto found = outline(text, "items");
        benchmark::DoNotOptimize(found);
    }
    bytes(state, json);
}

void simdjsonDom(benchmark::State& state, const QByteArray& json, const char* implementation) {
    const simdjson::implementation* chosen = simdjson::get_available_implementations()[implementation];
    if (!chosen || !chosen->supported_by_runtime_system()) {
        state.SkipWithError("this processor cannot run that simdjson kernel");
        return;
    }
    const simdjson::implementation* before = simdjson::get_active_implementation();
    simdjson::get_active_implementation() = chosen;
    simdjson::dom::parser parser;
    const simdjson::padded_string padded(json.constData(), size_t(json.size()));
    for (auto _ : state) {
        simdjson::dom::element root = parser.parse(padded);
        benchmark::DoNotOptimize(root);
    }
    simdjson::get_active_implementation() = before;
    bytes(state, json);
}

void qtParse(benchmark::State& state, const QByteArray& json) {
    for (auto _ : state) {
        QJsonDocument document = QJsonDocument::fromJson(json);
        benchmark::DoNotOptimize(document);
    }
    bytes(state, json);
}

// Each runs warm, as a long-running program would: the first pass of QJsonDocument alone pays
// several times its steady cost for fresh memory.
void registerAll() {
    const auto add = [](const std::string& name, auto function) {
        // Wall time: our decode of a large answer reads on two threads.
        benchmark::RegisterBenchmark(name.c_str(), function)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime()
            ->MinWarmUpTime(1.0);
    };
    // oneThread: every answer read on one thread, whatever its size.
    const auto ours = [](auto decoder, auto reference, const QByteArray& (*answer)(),
                         bool oneThread = false) {
        return [=](benchmark::State& s) {
            const std::size_t split = platform::json::splitDocumentBytes();
            if (oneThread)
                platform::json::setSplitDocumentBytes(SIZE_MAX);
            decode(s, answer(), decoder, reference);
            platform::json::setSplitDocumentBytes(split);
        };
    };
    // Ours on each kernel, in parts and on one thread, and the Qt peer, each checked against ours.
    const auto addDecoders = [&](const std::string& kind, auto avx2, auto baseline, auto qt,
                                 const QByteArray& (*answer)()) {
        for (const bool one : {false, true}) {
            const std::string suffix = one ? "_one_thread" : "";
            add(kind + "/ours_avx2" + suffix, ours(avx2, avx2, answer, one));
            add(kind + "/ours_baseline" + suffix, ours(baseline, avx2, answer, one));
        }
        add(kind + "/QJsonDocument_records", ours(qt, baseline, answer));
    };
    for (const auto& [kind, answer] : {std::pair{std::string("machine_type"), &machineAnswer},
                                       std::pair{std::string("operator"), &operatorAnswer}}) {
        if (kind == "machine_type")
            addDecoders(kind, &decoding::avx2::monthlyMachineBreakdown,
                        &decoding::baseline::monthlyMachineBreakdown, &qtpeer::machineBreakdown, answer);
        else
            addDecoders(kind, &decoding::avx2::monthlyOperatorBreakdown,
                        &decoding::baseline::monthlyOperatorBreakdown, &qtpeer::operatorBreakdown, answer);
        add(kind + "/scan_avx2",
            [answer](benchmark::State& s) { scan(s, answer(), &platform::json::avx2::outlineRootList); });
        add(kind + "/scan_baseline",
            [answer](benchmark::State& s) { scan(s, answer(), &platform::json::baseline::outlineRootList); });
        add(kind + "/simdjson_dom_avx2",
            [answer](benchmark::State& s) { simdjsonDom(s, answer(), "haswell"); });
        add(kind + "/simdjson_dom_baseline",
            [answer](benchmark::State& s) { simdjsonDom(s, answer(), "fallback"); });
        add(kind + "/QJsonDocument_fromJson", [answer](benchmark::State& s) { qtParse(s, answer()); });
    }
}

} // namespace

int main(int argc, char** argv) {
    if (!platform::json::avx2KernelAvailable())
        std::fputs("decode_bench: this processor has no AVX2 kernel; its rows will fail\n", stderr);
    registerAll();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
