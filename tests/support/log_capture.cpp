/*
 * One file-wide list collects debug messages while a LogCapture is installed, so two captures must
 * not overlap.
 */
#include "log_capture.h"

#include <QtGlobal>

namespace {

QStringList captured;
QtMessageHandler previous = nullptr;

void capture(QtMsgType type, const QMessageLogContext&, const QString& message) {
    // Other message types are swallowed, not passed to previous.
    if (type == QtDebugMsg)
        captured.append(message);
}

} // namespace

LogCapture::LogCapture() {
    captured.clear();
    previous = qInstallMessageHandler(capture);
}

LogCapture::~LogCapture() {
    qInstallMessageHandler(previous);
}

const QStringList& LogCapture::lines() const {
    return captured;
}
