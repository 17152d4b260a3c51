#pragma once

#include <functional>

class QWidget;

namespace platform {

// Runs the action once, queued after the widget's next paint (the frame is finished first): what
// can wait for a frame on screen waits for it.
void afterNextPaint(QWidget* widget, std::function<void()> action);

// For start-up timing: once the window has painted its first frame, writes the moment on the
// monotonic clock to the standard error ("first frame at monotonic N ns"), then runs `then`.
void noteFirstFrame(QWidget* window, std::function<void()> then);
// The same, then quits the application.
void quitAfterFirstFrame(QWidget* window);

} // namespace platform
