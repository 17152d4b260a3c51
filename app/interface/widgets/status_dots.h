#pragma once

#include "platform/widgets/printed_document.h"

#include <QColor>
#include <QString>
#include <QWidget>

class QPainter;
class QPoint;

namespace tessaro {

// The status marks are the theme's CriticalMark and ElevatedMark. The same red and orange for a text (a
// figure, a threshold), in the shade that reads on the theme's surfaces (4.5:1): deeper on the light theme,
// lighter on the dark one. Without an argument, for the theme in force.
QColor criticalTextColour(bool dark);
QColor elevatedTextColour(bool dark);
QColor criticalTextColour();
QColor elevatedTextColour();

// The status dots before a name: two red ones for "critical", one orange one for "elevated",
// nothing for any other status. Drawn from the left, centred on the point; returns their width.
int paintStatusDots(QPainter* painter, const QPoint& leftCentre, const QString& status);
// Their width, without drawing them.
int statusDotsWidth(const QString& status);

// A printed name with the same dots before it, in the status's colour; the name alone otherwise.
platform::PrintCell printedWithStatus(const QString& text, const QString& status);

// The same dots as a widget, named by the status for assistive technology; nothing for no anomaly.
class StatusDots : public QWidget {
    Q_OBJECT
public:
    explicit StatusDots(const QString& status, QWidget* parent = nullptr);
    const QString& status() const { return m_status; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_status;
};

} // namespace tessaro
