#pragma once

#include <QWidget>

namespace tessaro {

// A section the dashboard shows beside its sidebar for the month chosen there.
class MonthSection : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;
    ~MonthSection() override;
    virtual void setSidebarVisible(bool visible) = 0;
    // Reloads only when the year or the month changed.
    virtual void setMonth(int year, int month) = 0;
};

} // namespace tessaro
