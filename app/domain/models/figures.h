#pragma once

#include "app/domain/models/anomaly_status.h"

#include <QString>

#include <optional>

namespace tessaro {

// The figures most records carry: a quantity in its unit (none when the server gives none) and
// the visits it took.
struct Figures {
    double quantity = 0.0;
    std::optional<QString> unit;
    qint64 visitCount = 0;
};

// The same with the server's anomaly status.
struct StatusFigures : Figures {
    QString status = kStatusNormal;
    TESSARO_STATUS_TESTS
};

} // namespace tessaro
