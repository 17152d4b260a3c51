#pragma once

#include <QWidget>

#include <optional>

namespace tessaro {

// A section the dashboard shows beside its sidebar for the month chosen there: it keeps the month
// and reloads when it changes (without a year and month it shows the current month, read at each
// load), and it is redrawn when the theme or the language changes.
class MonthSection : public QWidget {
    Q_OBJECT
public:
    MonthSection(std::optional<int> year, std::optional<int> month, QWidget* parent = nullptr);
    ~MonthSection() override;
    virtual void setSidebarVisible(bool visible) = 0;
    // Reloads only when the year or the month changed.
    void setMonth(int year, int month);
    virtual void _loadData() = 0;
    int _selectedYear() const;
    int _selectedMonth() const;
    // "Analysis by Machine Type · March 2025", at the top of every printed page.
    QString monthTitle(const QString& title) const;

protected:
    // A switch of theme or language: what was built in the old colours or words is built again.
    virtual void redraw() = 0;
    void changeEvent(QEvent* event) override;

private:
    bool m_dark;
    std::optional<int> m_year;
    std::optional<int> m_month;
};

} // namespace tessaro
