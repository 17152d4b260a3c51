/*
 * Runs an action once after a widget's next paint, by way of an event filter that removes itself.
 * The start-up timing and quitting functions are layers over afterNextPaint.
 */
#include "first_frame.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

#include <chrono>
#include <cstdio>
#include <utility>

namespace platform {
namespace {

// A child of the watched widget, so it dies with it if no paint ever comes.
class PaintWatcher : public QObject {
public:
    PaintWatcher(QWidget* watched, std::function<void()> action)
        : QObject(watched), m_action(std::move(action)) {}

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        // Emptying m_action makes a second paint, arriving before the deferred deletion, do
        // nothing. The widget is the timer's context, so destroying it first drops the action.
        if (event->type() == QEvent::Paint && m_action) {
            // Queued, so the frame is finished and flushed first.
            QTimer::singleShot(0, parent(), std::exchange(m_action, {}));
            deleteLater();
        }
        // The paint must still reach the widget.
        return false;
    }

private:
    std::function<void()> m_action;
};

} // namespace

void afterNextPaint(QWidget* widget, std::function<void()> action) {
    widget->installEventFilter(new PaintWatcher(widget, std::move(action)));
}

void noteFirstFrame(QWidget* window, std::function<void()> then) {
    afterNextPaint(window, [then = std::move(then)] {
        const auto now = std::chrono::steady_clock::now().time_since_epoch();
        std::fprintf(
            stderr, "first frame at monotonic %lld ns\n",
            static_cast<long long>(std::chrono::duration_cast<std::chrono::nanoseconds>(now).count()));
        then();
    });
}

void quitAfterFirstFrame(QWidget* window) {
    noteFirstFrame(window, [] { QCoreApplication::exit(0); });
}

} // namespace platform
