#pragma once

#include <QString>

namespace tessaro {

// The server's anomaly status: only the exact texts "elevated" and "critical" are anomalies;
// anything else (a missing status reads "normal") is none.
inline const QString kStatusNormal = QStringLiteral("normal");

inline bool isElevatedStatus(const QString& status) {
    return status == u"elevated";
}
inline bool isCriticalStatus(const QString& status) {
    return status == u"critical";
}

// The three tests of a record that carries a status.
#define TESSARO_STATUS_TESTS                                                                                 \
    bool isElevated() const {                                                                                \
        return isElevatedStatus(status);                                                                     \
    }                                                                                                        \
    bool isCritical() const {                                                                                \
        return isCriticalStatus(status);                                                                     \
    }                                                                                                        \
    bool hasAnomaly() const {                                                                                \
        return isElevated() || isCritical();                                                                 \
    }

} // namespace tessaro
