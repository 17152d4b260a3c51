#pragma once

#include "app/presentation/trend_view.h"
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
    // Makes the prompt and the detail's headline; the rest of the detail comes with makeBody().
    explicit TrendPanel(QWidget* parent = nullptr);
    // The forecast, chart and table, made here (a part of their own) or with the first trend shown.
    void makeBody();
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
    QLabel* m_forecast = nullptr;
    QLabel* m_method = nullptr;
    TrendChart* m_chart = nullptr;
    WeekGrid* m_table = nullptr;
    std::optional<TrendView> m_view;
};

} // namespace tessaro
