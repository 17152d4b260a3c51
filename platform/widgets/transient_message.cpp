/*
 * Lays a styled label over the bottom of the requester's top-level window. showTransientMessage
 * looks up any earlier label by its object name, deletes it, then makes the new one and starts a
 * timer that ends it. The label is a child of the window and filters the window's events to place
 * itself again.
 */
#include "transient_message.h"

#include "platform/widgets/plain_text.h"

#include <QEvent>
#include <QLabel>
#include <QTimer>

namespace platform {

namespace {

const char* const kName = "transientMessage";

// Keeps the message at the bottom centre of its window as the window is resized.
class TransientMessage : public PlainLabel {
public:
    TransientMessage(const QString& text, QWidget* window) : PlainLabel(text, window) {
        setObjectName(QString::fromLatin1(kName));
        const QPalette& p = window->palette();
        setStyleSheet(
            QStringLiteral("QLabel { background: %1; color: %2; border-radius: 4px; padding: 14px 16px; }")
                .arg(p.color(QPalette::ToolTipBase).name(), p.color(QPalette::ToolTipText).name()));
        setWordWrap(false);
        window->installEventFilter(this);
        place();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == parent() && event->type() == QEvent::Resize)
            place();
        return false;
    }

private:
    void place() {
        const QWidget* window = parentWidget();
        adjustSize();
        // At least 344 wide, yet 16 pixels clear of each side: a window of 360 gives min(344, 328)
        // = 328, placed at x = 16.
        const int width = qMin(qMax(sizeHint().width(), 344), window->width() - 32);
        resize(width, sizeHint().height());
        move((window->width() - width) / 2, window->height() - height() - 16);
        raise();
    }
};

} // namespace

void showTransientMessage(QWidget* requester, const QString& text, std::chrono::milliseconds duration) {
    if (!requester || !requester->isVisible())
        return;
    QWidget* window = requester->window();
    for (QLabel* shown :
         window->findChildren<QLabel*>(QString::fromLatin1(kName), Qt::FindDirectChildrenOnly))
        delete shown;
    auto* message = new TransientMessage(text, window);
    message->show();
    // The label is the timer's context, so nothing fires for one already deleted.
    QTimer::singleShot(duration, message, [message] { message->deleteLater(); });
}

} // namespace platform
