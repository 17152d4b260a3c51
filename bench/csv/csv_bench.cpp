// Writing the machine-type CSV of a month with one million machine records, beside a plain write of
// the same bytes to the same folder (the floor): into a new file, and over an existing one.
#include "app/domain/services/csv_export_service.h"
#include "app/domain/services/csv_writer.h"

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <unistd.h>

namespace {

const tessaro::MonthlyMachineBreakdown& bigMonth() {
    static const tessaro::MonthlyMachineBreakdown month = [] {
        tessaro::MonthlyMachineBreakdown m;
        const QString statuses[] = {QStringLiteral("normal"), QStringLiteral("elevated"),
                                    QStringLiteral("critical")};
        for (int i = 0; i < 20; ++i) {
            tessaro::ItemMachineBreakdown item;
            item.itemName = QStringLiteral("Ingredient %1").arg(i);
            for (int t = 0; t < 5; ++t) {
                tessaro::MachineTypeBreakdown type;
                type.machineType = QStringLiteral("Type, model %1").arg(t); // needs quoting
                for (int w = 0; w < 5; ++w) {
                    tessaro::WeekMachineBreakdown week;
                    week.week = 10 + w;
                    for (int d = 0; d < 2000; ++d) { // 20 × 5 × 5 × 2000: one million machine records
                        tessaro::MachineDetail machine;
                        machine.serialNumber = QStringLiteral("TS-%1").arg(d, 6, 10, QLatin1Char('0'));
                        machine.clientName = QStringLiteral("Client %1").arg(d % 37);
                        machine.locationName = QStringLiteral("Floor %1").arg(d % 9);
                        machine.quantity = 1234.5678 + d * 0.37;
                        machine.unit = QStringLiteral("g");
                        machine.visitCount = d % 7 + 1;
                        machine.status = statuses[d % 3];
                        week.machines.append(machine);
                    }
                    type.weeks.append(week);
                }
                item.machineTypes.append(type);
            }
            m.items.append(item);
        }
        return m;
    }();
    return month;
}

QTemporaryDir& folder() {
    static QTemporaryDir dir;
    return dir;
}

// As the export does it: the records go to the file a chunk at a time as they are made. A new file
// (exports are named after their month) or one that is replaced, which waits for the disk.
void ours(benchmark::State& state, bool replacing) {
    const QString path = folder().filePath(QStringLiteral("by_machine_type.csv"));
    const auto& month = bigMonth(); // made before the timing starts
    const qint64 bytes = tessaro::CsvExportService::machineTypeCsv(month).size();
    for (auto _ : state) {
        if (!replacing) {
            state.PauseTiming();
            QFile::remove(path);
            state.ResumeTiming();
        }
        tessaro::CsvExportService::writeFile(path, [&month](tessaro::CsvWriter& csv) {
            tessaro::CsvExportService::writeMachineType(month, csv);
        });
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * bytes);
    state.counters["MB"] = double(bytes) / 1e6;
}

// The floor: the same bytes, already made, written to a new file or over an existing one (then
// flushed to the disk, as a safe replacement must).
void plainWrite(benchmark::State& state, bool replacing) {
    const QByteArray text = tessaro::CsvExportService::machineTypeCsv(bigMonth());
    const QString path = folder().filePath(QStringLiteral("plain.csv"));
    for (auto _ : state) {
        if (!replacing) {
            state.PauseTiming();
            QFile::remove(path);
            state.ResumeTiming();
        }
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(text) != text.size() ||
            !file.flush())
            state.SkipWithError("plain write failed");
        if (replacing)
            ::fsync(file.handle());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * text.size());
}

// The records made into text a chunk at a time and thrown away: what the formatting alone costs.
void formatOnly(benchmark::State& state) {
    const auto& month = bigMonth();
    for (auto _ : state) {
        qsizetype bytes = 0;
        tessaro::CsvWriter csv([&bytes](QByteArray&, qsizetype size) { bytes += size; });
        tessaro::CsvExportService::writeMachineType(month, csv);
        csv.finish();
        benchmark::DoNotOptimize(bytes);
    }
}

BENCHMARK_CAPTURE(ours, new_file, false)
    ->Name("machine_type_csv/ours_new_file")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(plainWrite, new_file, false)
    ->Name("machine_type_csv/plain_write_new_file")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(ours, replacing, true)
    ->Name("machine_type_csv/ours_replacing_file")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(plainWrite, replacing_fsync, true)
    ->Name("machine_type_csv/plain_write_replacing_fsync")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(formatOnly)
    ->Name("machine_type_csv/ours_format_only")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace

BENCHMARK_MAIN();
