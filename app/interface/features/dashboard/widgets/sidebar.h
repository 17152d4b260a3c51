#pragma once

#include "app/interface/features/dashboard/dashboard_section.h"

#include <QFrame>
#include <QMap>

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
    void setSelectedSection(DashboardSection section);
    void setMonth(int year, int month, bool isCurrentMonth);

signals:
    void sectionSelected(DashboardSection section);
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
    QMap<DashboardSection, NavItem*> m_items; // the four sections, then About
    MonthSelector* m_month;
    QWidget* m_employeeRow;
    QLabel* m_employeeName;
    NavItem* m_logout;
    QColor m_appliedPrimary;
};

} // namespace tessaro
