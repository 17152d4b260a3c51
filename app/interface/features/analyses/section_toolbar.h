#pragma once

#include <QCoroTask>
#include <QWidget>

#include <functional>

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
    bool isComparing() const;
    // For a section that compares in its own way: the switch is not offered.
    void hideComparison();
    // The preference that turns the change against the month before on.
    static inline const QString kCompareKey = QStringLiteral("compare_previous_month");

signals:
    void printRequested();
    void downloadRequested();
    void refreshRequested();
    void sidebarToggleRequested();
    // The user's choice, or the one read back from the settings.
    void compareChanged(bool on);

private:
    QCoro::Task<> readComparePreference();
    void retranslate();

    morvel::SectionHeader* m_header;
    QCheckBox* m_compare;
    QToolButton* m_print;
    QToolButton* m_download;
    QToolButton* m_refresh;
};

} // namespace tessaro
