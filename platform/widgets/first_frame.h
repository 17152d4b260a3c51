#pragma once

class QWidget;

namespace platform {

// Quits the application once the window has painted its first frame (for start-up timing).
void quitAfterFirstFrame(QWidget* window);

} // namespace platform
