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
    QToolButton* previousButton() const { return m_previous; }
    QToolButton* nextButton() const { return m_next; }

signals:
    void previousMonth();
    void nextMonth();

private:
    void retranslate();
    QToolButton* m_previous;
    QLabel* m_text;
    QToolButton* m_next;
    int m_year = 0;
    int m_month = 0;
};

} // namespace tessaro
