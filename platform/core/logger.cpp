/*
 * Prints lines through qDebug without the quotes it puts around strings.
 */
#include "logger.h"

#include <QDebug>

namespace platform {

void logLine(const QString& line) {
    qDebug().noquote() << line;
}

} // namespace platform
