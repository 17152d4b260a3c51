#pragma once

#include <QString>
#include <QStringView>

#include <array>
#include <optional>

namespace tessaro {

// The three month views that can be saved as CSV.
enum class ExportKind { Consumption, ByMachineType, ByOperator };

struct ExportKindInfo {
    ExportKind kind;
    // The name a script gives tessaro-cli, the same as the view's route without its slash.
    QStringView name;
    // The start of the suggested file name, before "2025-03".
    QStringView filePrefix;
};

// Every kind, in the order the sections are listed.
const std::array<ExportKindInfo, 3>& exportKinds();
const ExportKindInfo& exportKindInfo(ExportKind kind);
std::optional<ExportKind> exportKindNamed(QStringView name);

} // namespace tessaro
