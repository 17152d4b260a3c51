#pragma once

#include <QString>

namespace platform {

// Writes one line to the debug output. Lines begin with a bracketed tag, such as "[Env]".
void logLine(const QString& line);

} // namespace platform
