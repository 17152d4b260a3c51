// Writing the machine-type CSV of a month with one million machine records, beside a plain write of
// the same number of bytes to the same folder (the floor).
#include "app/core/services/csv_export_service.h"
#include "app/core/services/csv_writer.h"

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

void ours(benchmark::State& state) {
    const QString path = folder().filePath(QStringLiteral("by_machine_type.csv"));
    const auto& month = bigMonth(); // made before the timing starts
    const qint64 bytes = tessaro::CsvExportService::machineTypeCsv(month).size();
    for (auto _ : state) {
        // As the export does it: the records go to the file a chunk at a time as they are made.
        tessaro::CsvExportService::writeFile(path, [&month](tessaro::CsvWriter& csv) {
            tessaro::CsvExportService::writeMachineType(month, csv);
        });
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * bytes);
    state.counters["MB"] = double(bytes) / 1e6;
}

void plainWrite(benchmark::State& state) {
    const QByteArray text = tessaro::CsvExportService::machineTypeCsv(bigMonth());
    const QString path = folder().filePath(QStringLiteral("plain.csv"));
    for (auto _ : state) {
        QFile file(path);
        file.open(QIODevice::WriteOnly | QIODevice::Truncate);
        file.write(text);
        file.close();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * text.size());
}

void textOnly(benchmark::State& state) {
    const auto& month = bigMonth();
    for (auto _ : state) {
        QByteArray text = tessaro::CsvExportService::machineTypeCsv(month);
        benchmark::DoNotOptimize(text);
    }
}

// The same plain write, flushed to the disk as the safe replacement of a file must be.
void plainWriteSynced(benchmark::State& state) {
    const QByteArray text = tessaro::CsvExportService::machineTypeCsv(bigMonth());
    const QString path = folder().filePath(QStringLiteral("plain_synced.csv"));
    for (auto _ : state) {
        QFile file(path);
        file.open(QIODevice::WriteOnly | QIODevice::Truncate);
        file.write(text);
        file.flush();
        ::fsync(file.handle());
        file.close();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * text.size());
}

BENCHMARK(ours)
    ->Name("machine_type_csv/ours_records_text_and_write")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(plainWrite)
    ->Name("machine_type_csv/plain_write_same_bytes")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(plainWriteSynced)
    ->Name("machine_type_csv/plain_write_same_bytes_fsync")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(textOnly)->Name("machine_type_csv/ours_text_only")->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
