#pragma once

#include <QFont>

namespace platform {

// The Material icon font (embedded) at a pixel size; symbols are drawn by their code points.
// Registered at the first call; safe from any thread.
QFont iconFont(int pixelSize);

} // namespace platform
