/*
 * Keeps one table of the export kinds and finds an entry in it by enum value or by script name.
 */
#include "app/domain/services/export_kind.h"

namespace tessaro {

// Built on the first call and kept until the program ends, so references into it stay valid.
const std::array<ExportKindInfo, 3>& exportKinds() {
    static const std::array<ExportKindInfo, 3> kinds{{
        {ExportKind::Consumption, u"consumption", u"consumption_"},
        {ExportKind::ByMachineType, u"by-machine-type", u"by_machine_type_"},
        {ExportKind::ByOperator, u"by-operator", u"by_operator_"},
    }};
    return kinds;
}

const ExportKindInfo& exportKindInfo(ExportKind kind) {
    for (const ExportKindInfo& info : exportKinds())
        if (info.kind == kind)
            return info;
    return exportKinds().front(); // not reached: every kind is listed
}

std::optional<ExportKind> exportKindNamed(QStringView name) {
    // The match is exact, letter case included: "By-Operator" finds nothing.
    for (const ExportKindInfo& info : exportKinds())
        if (info.name == name)
            return info.kind;
    return std::nullopt;
}

} // namespace tessaro
