#pragma once

#include <QObject>
#include <QString>

class QWidget;

namespace platform {

// A window's size, position and maximised state kept in the settings under `key`: put back when
// made (before it shows), written when it closes.
class WindowGeometry : public QObject {
public:
    WindowGeometry(QWidget* window, QString key);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void save() const;

    QWidget* m_window;
    QString m_key;
};

} // namespace platform
