#pragma once

#include <QFrame>
#include <QList>

class QLabel;
class QToolButton;

namespace tessaro {

class MonthSelector;
class NavItem;

// The dashboard's sidebar, 250 wide on the primary colour: the product, the four sections, the
// month selection, About, the employee's name and the logout entry.
class Sidebar : public QFrame {
    Q_OBJECT
public:
    static constexpr int kWidth = 250;

    explicit Sidebar(QWidget* parent = nullptr);
    void setSelectedIndex(int index);
    void setMonth(int year, int month, bool isCurrentMonth);

signals:
    void itemSelected(int index);
    void previousMonth();
    void nextMonth();
    void hideSidebar();
    void logoutRequested();

protected:
    void changeEvent(QEvent* event) override;

private:
    void retranslate();
    void showEmployee();
    void applyColours();

    QToolButton* m_hide;
    QLabel* m_subtitle;
    QList<NavItem*> m_items; // indexes 0 to 4: the four sections, then About
    MonthSelector* m_month;
    QWidget* m_employeeRow;
    QLabel* m_employeeName;
    NavItem* m_logout;
    QColor m_appliedPrimary;
};

} // namespace tessaro
