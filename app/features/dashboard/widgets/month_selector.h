#pragma once

#include <QFrame>

class QLabel;
class QToolButton;

namespace tessaro {

// The month selection in the sidebar: a left chevron, the month and year, a right chevron that is
// disabled in the current month.
class MonthSelector : public QFrame {
    Q_OBJECT
public:
    explicit MonthSelector(QWidget* parent = nullptr);
    void setMonth(int year, int month, bool isCurrentMonth);

signals:
    void previousMonth();
    void nextMonth();

private:
    QToolButton* m_previous;
    QLabel* m_text;
    QToolButton* m_next;
};

} // namespace tessaro
