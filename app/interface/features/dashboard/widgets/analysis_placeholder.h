#pragma once

#include <QWidget>

#include <functional>

class QLabel;

namespace morvel {
class SectionHeader;
}

namespace tessaro {

class AppLocalizations;

// An analysis section until its own view exists: its header and the month it would show.
class AnalysisPlaceholder : public QWidget {
    Q_OBJECT
public:
    using Title = std::function<QString(const AppLocalizations&)>;
    AnalysisPlaceholder(Title title, int year, int month, bool isSidebarVisible,
                        std::function<void()> onToggleSidebar, QWidget* parent = nullptr);
    void setSidebarVisible(bool visible);
    void setMonth(int year, int month);

private:
    void retranslate();
    Title m_title;
    int m_year;
    int m_month;
    morvel::SectionHeader* m_header;
    QLabel* m_monthLabel;
};

} // namespace tessaro
