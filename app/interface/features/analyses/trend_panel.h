#pragma once

#include "app/interface/features/analyses/trend_view.h"
#include "platform/widgets/printed_document.h"

#include <QWidget>

class QLabel;
class QStackedLayout;

namespace platform {
class ElidedLabel;
}

namespace tessaro {

class TrendChart;
class WeekGrid;

// The right pane of the trends: the chosen ingredient's month shown and how it compares, next
// month's need with its typical error and method, the last twelve months as bars and as a table.
class TrendPanel : public QWidget {
    Q_OBJECT
public:
    explicit TrendPanel(QWidget* parent = nullptr);
    // None: the prompt to choose an ingredient.
    void showTrend(const std::optional<IngredientTrend>& trend);
    QList<platform::PrintBlock> printBlocks() const;

private:
    QStackedLayout* m_pages;
    QWidget* m_prompt;
    QWidget* m_detail;
    platform::ElidedLabel* m_title;
    QLabel* m_total;
    QLabel* m_changes;
    QLabel* m_forecast;
    QLabel* m_method;
    TrendChart* m_chart;
    WeekGrid* m_table;
    std::optional<TrendView> m_view;
};

} // namespace tessaro
