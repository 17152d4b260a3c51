#include "first_frame.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

#include <utility>

namespace platform {
namespace {

class PaintWatcher : public QObject {
public:
    PaintWatcher(QWidget* watched, std::function<void()> action)
        : QObject(watched), m_action(std::move(action)) {}

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint && m_action) {
            // Queued, so the frame is finished and flushed first.
            QTimer::singleShot(0, parent(), std::exchange(m_action, {}));
            deleteLater();
        }
        return false;
    }

private:
    std::function<void()> m_action;
};

} // namespace

void afterNextPaint(QWidget* widget, std::function<void()> action) {
    widget->installEventFilter(new PaintWatcher(widget, std::move(action)));
}

void quitAfterFirstFrame(QWidget* window) {
    afterNextPaint(window, [] { QCoreApplication::exit(0); });
}

} // namespace platform
