#pragma once

#include "app/interface/features/dashboard/dashboard_section.h"

#include <QWidget>

namespace morvel {
class SectionHeader;
}

namespace tessaro {

class QuickNavCard;

// The home section of the dashboard: a card for each analysis section, which asks for it.
class DashboardContent : public QWidget {
    Q_OBJECT
public:
    explicit DashboardContent(bool isSidebarVisible, QWidget* parent = nullptr);
    void setSidebarVisible(bool visible);

signals:
    void sectionChosen(DashboardSection section);
    void sidebarToggleRequested();

private:
    void retranslate();
    morvel::SectionHeader* m_header;
    QList<QuickNavCard*> m_cards;
};

} // namespace tessaro
