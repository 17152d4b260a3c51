#pragma once

#include "app/domain/analyses/purchase_list.h"
#include "app/domain/analyses/trends_loader.h"
#include "app/interface/features/analyses/month_section.h"
#include "app/interface/features/analyses/section_kinds.h"
#include "platform/widgets/printed_document.h"

#include <QList>

#include <optional>

class QHBoxLayout;
class QLabel;
class QPushButton;

namespace tessaro {

class IngredientPanel;
class TrendPanel;

// Twelve months per ingredient and next month's need: the ingredients of the month chosen (and the
// months before) on the left, the chosen one's trend on the right. Months appear as they arrive;
// missing ones are gaps, counted above the panes with Retry for those that failed. Its CSV is the
// purchase list of every ingredient, which it also prints.
class TrendsSection : public MonthSection {
    Q_OBJECT
public:
    TrendsSection(const SectionKind& kind, std::optional<int> year, std::optional<int> month,
                  bool isSidebarVisible, QWidget* parent = nullptr);
    ~TrendsSection() override;

    void _loadData() override;
    void _exportCsv() override;
    platform::PrintedDocument printedDocument() const override;

    const TrendsLoader& loader() const { return m_loader; }
    const QList<IngredientTrend>& trends() const { return m_trends; }
    QList<PurchaseLine> purchaseLines() const;
    const std::optional<QString>& selectedItemName() const { return m_selected; }

signals:
    // The months that arrived are on screen (for tests and measurements).
    void monthsShown();

private:
    enum class Body { None, Loading, Panes, Failed, NoData };
    Body wantedBody() const;
    void showMonths();
    void buildBody(Body body);
    bool makePanesPart(QWidget* panes, int part) override;
    void chooseIngredient(const QString& itemName);
    void showDetail();
    QList<IngredientGroup> groups() const;
    void redraw() override;
    bool canPrint() const override { return m_shown == Body::Panes; }

    TrendsLoader m_loader;
    QList<IngredientTrend> m_trends;
    std::optional<QString> m_selected;
    bool m_showPending = false;
    Body m_shown = Body::None;
    std::optional<QDateTime> m_shownSince; // the banner's time, when the panes have one

    // In the panes.
    QHBoxLayout* m_panesRow = nullptr;
    IngredientPanel* m_ingredients = nullptr;
    TrendPanel* m_detail = nullptr;
    QLabel* m_missing = nullptr;
    QPushButton* m_retry = nullptr;
};

} // namespace tessaro
