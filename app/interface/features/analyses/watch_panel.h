#pragma once

#include "app/presentation/watch_view.h"
#include "platform/widgets/printed_document.h"

#include <QWidget>

#include <optional>

class QLabel;
class QStackedLayout;

namespace platform {
class ElidedLabel;
}

namespace tessaro {

class TrendChart;
class WeekGrid;

// The right pane of the machines to watch: the chosen machine's months, its flagged weeks as bars
// and as a table, and its days of the latest month that flags it as bars.
class WatchPanel : public QWidget {
    Q_OBJECT
public:
    // Makes the prompt and the headline; the rest comes with makeBody().
    explicit WatchPanel(QWidget* parent = nullptr);
    void makeBody();
    // None: the prompt to choose a machine.
    void showEntry(const std::optional<WatchEntry>& entry);
    QList<platform::PrintBlock> printBlocks() const;

private:
    QStackedLayout* m_pages;
    QWidget* m_prompt;
    QWidget* m_detail;
    platform::ElidedLabel* m_title;
    QLabel* m_place;
    QLabel* m_reason;
    QLabel* m_weeksTitle = nullptr;
    TrendChart* m_weeks = nullptr;
    WeekGrid* m_table = nullptr;
    QLabel* m_daysTitle = nullptr;
    TrendChart* m_days = nullptr;
    std::optional<WatchDetailView> m_view;
};

} // namespace tessaro
