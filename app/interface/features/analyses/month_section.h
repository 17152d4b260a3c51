#pragma once

#include <QWidget>

#include <functional>
#include <optional>

class QVBoxLayout;

namespace tessaro {

class SectionToolbar;

// A section the dashboard shows beside its sidebar for the month chosen there: its toolbar above
// its body; it keeps the month and reloads when it changes (without a year and month it shows the
// current month, read at each load), and it is redrawn when the theme or the language changes.
class MonthSection : public QWidget {
    Q_OBJECT
public:
    MonthSection(std::optional<int> year, std::optional<int> month, bool isSidebarVisible,
                 std::function<void()> onToggleSidebar, QWidget* parent = nullptr);
    ~MonthSection() override;
    void setSidebarVisible(bool visible);
    // Reloads only when the year or the month changed.
    void setMonth(int year, int month);
    virtual void _loadData() = 0;
    virtual void _exportCsv() = 0;
    // The print preview, from which the section prints or is saved as PDF.
    virtual void _print() = 0;
    int _selectedYear() const;
    int _selectedMonth() const;
    // "Analysis by Machine Type · March 2025", at the top of every printed page.
    QString monthTitle(const QString& title) const;

protected:
    SectionToolbar* toolbar() const { return m_toolbar; }
    // Where the section puts what it shows, under its toolbar.
    QVBoxLayout* body() const { return m_body; }
    // A switch of theme or language: what was built in the old colours or words is built again.
    virtual void redraw() = 0;
    void changeEvent(QEvent* event) override;

private:
    SectionToolbar* m_toolbar;
    QVBoxLayout* m_body;
    bool m_dark;
    std::optional<int> m_year;
    std::optional<int> m_month;
};

} // namespace tessaro
