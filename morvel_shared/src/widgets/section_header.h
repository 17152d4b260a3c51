#pragma once

#include <QWidget>

class QLabel;
class QToolButton;

namespace morvel {

// The header row of a dashboard section: a menu button that asks for the sidebar again, offered
// only while the sidebar is hidden, then the section's title, cut with an ellipsis when the row is
// too narrow.
class SectionHeader : public QWidget {
    Q_OBJECT
public:
    explicit SectionHeader(bool isSidebarVisible, QWidget* parent = nullptr);

    void setTitle(const QString& title);
    void setSidebarVisible(bool visible);

signals:
    void sidebarToggleRequested();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void retranslate();
    void elide();
    QString m_title;
    QToolButton* m_menu;
    QLabel* m_titleLabel;
};

} // namespace morvel
