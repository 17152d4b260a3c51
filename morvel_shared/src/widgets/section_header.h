#pragma once

#include <QWidget>

#include <functional>

class QLabel;
class QToolButton;

namespace morvel {

// The header row of a dashboard section: a menu button that shows the sidebar again, offered only
// while the sidebar is hidden and a way to show it is given, then the section's title, cut with an
// ellipsis when the row is too narrow.
class SectionHeader : public QWidget {
    Q_OBJECT
public:
    SectionHeader(bool isSidebarVisible, std::function<void()> onToggleSidebar, QWidget* parent = nullptr);

    void setTitle(const QString& title);
    void setSidebarVisible(bool visible);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void retranslate();
    void elide();
    QString m_title;
    QToolButton* m_menu;
    QLabel* m_titleLabel;
    bool m_canToggle;
};

} // namespace morvel
