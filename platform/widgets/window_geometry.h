#pragma once

#include <QByteArray>
#include <QObject>

#include <functional>

class QWidget;

namespace platform {

// A window's size, position and maximised state: the saved one put back when made (before it
// shows), saved again when it closes.
class WindowGeometry : public QObject {
public:
    using Save = std::function<void(const QByteArray&)>;
    WindowGeometry(QWidget* window, const QByteArray& saved, Save save);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* m_window;
    Save m_save;
};

} // namespace platform
