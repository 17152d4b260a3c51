#pragma once

#include <QWidget>

class QCheckBox;
class QToolButton;

namespace morvel {
class SectionHeader;
}

namespace tessaro {

// The head of an analysis section: the menu button and title, then the switch that compares each
// ingredient with the month before (remembered among the settings), print (Ctrl+P), CSV and
// refresh. It says what was asked for; the section does it.
class SectionToolbar : public QWidget {
    Q_OBJECT
public:
    explicit SectionToolbar(bool isSidebarVisible, QWidget* parent = nullptr);

    void setSidebarVisible(bool visible);
    void setTitle(const QString& title);
    // Print needs a month with ingredients; the CSV a month.
    void setActions(bool canPrint, bool canDownload);
    // The user's choice, remembered in the settings.
    bool isComparing() const;
    // For a section that compares in its own way: the switch is not offered.
    void hideComparison();

signals:
    void printRequested();
    void downloadRequested();
    void refreshRequested();
    void sidebarToggleRequested();
    // The user's choice.
    void compareChanged(bool on);

private:
    void retranslate();

    morvel::SectionHeader* m_header;
    QCheckBox* m_compare;
    QToolButton* m_print;
    QToolButton* m_download;
    QToolButton* m_refresh;
};

} // namespace tessaro
