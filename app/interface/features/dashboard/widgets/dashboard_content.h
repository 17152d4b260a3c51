#pragma once

#include "app/interface/features/dashboard/dashboard_section.h"

#include <QWidget>

#include <functional>

namespace morvel {
class SectionHeader;
}

namespace tessaro {

class QuickNavCard;

// The home section of the dashboard: three cards that open the analysis sections.
class DashboardContent : public QWidget {
    Q_OBJECT
public:
    DashboardContent(bool isSidebarVisible, std::function<void()> onToggleSidebar,
                     std::function<void(DashboardSection)> onNavigate, QWidget* parent = nullptr);
    void setSidebarVisible(bool visible);

private:
    void retranslate();
    morvel::SectionHeader* m_header;
    QList<QuickNavCard*> m_cards;
};

} // namespace tessaro
