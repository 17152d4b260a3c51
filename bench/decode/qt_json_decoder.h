#pragma once

#include "app/domain/models/machine_breakdown.h"
#include "app/domain/models/operator_breakdown.h"

#include <QByteArray>

// The month records built the way a Qt program would without our reader: QJsonDocument parses the
// whole answer into a tree, then each record is read from it with Qt's own accessors. It checks
// no types (QJsonDocument cannot tell 4 from 4.0) and skips the machine days, so it does less than
// our decoders: a fair peer for speed, not for strictness.
namespace qtpeer {

tessaro::MonthlyMachineBreakdown machineBreakdown(const QByteArray& json);
tessaro::MonthlyOperatorBreakdown operatorBreakdown(const QByteArray& json);

} // namespace qtpeer
