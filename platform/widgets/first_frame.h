#pragma once

#include <functional>

class QWidget;

namespace platform {

// Runs the action once, queued after the widget's next paint (the frame is finished first): what
// can wait for a frame on screen waits for it.
void afterNextPaint(QWidget* widget, std::function<void()> action);

// Quits the application once the window has painted its first frame (for start-up timing).
void quitAfterFirstFrame(QWidget* window);

} // namespace platform
