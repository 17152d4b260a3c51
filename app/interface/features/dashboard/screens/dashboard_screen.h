#pragma once

#include "app/interface/features/dashboard/dashboard_section.h"

#include <QDate>
#include <QWidget>

#include <functional>

class QHBoxLayout;
class QShortcut;

namespace tessaro {

class Sidebar;

// The main window of an activated installation: the collapsible sidebar and one section at a
// time. It owns the section choice, the month selection and the sidebar's visibility.
class DashboardScreen : public QWidget {
    Q_OBJECT
public:
    // Today's date from the local clock; read at creation and at each step forward.
    using Today = std::function<QDate()>;

    explicit DashboardScreen(Today today = {}, QWidget* parent = nullptr);

    DashboardSection selectedSection() const { return m_selectedSection; }
    bool isSidebarVisible() const { return m_isSidebarVisible; }
    int selectedYear() const { return m_selectedYear; }
    int selectedMonth() const { return m_selectedMonth; }

    void setSelectedSection(DashboardSection section);
    void _toggleSidebar();
    void _previousMonth();
    void _nextMonth();
    void _confirmLogout();

private:
    void _buildScreen();
    void showMonth();
    bool isCurrentMonth() const;

    Today m_today;
    DashboardSection m_selectedSection = DashboardSection::Home;
    bool m_isSidebarVisible = true;
    int m_selectedYear;
    int m_selectedMonth;
    Sidebar* m_sidebar;
    QHBoxLayout* m_layout;
    QWidget* m_section = nullptr;
    QShortcut* m_toggleShortcut;
    // How the shown section follows the window's state.
    std::function<void(bool)> m_sectionSidebar;
    std::function<void(int, int)> m_sectionMonth;
};

} // namespace tessaro
