#pragma once

#include "app/domain/analyses/month_range_loader.h"
#include "app/domain/analyses/purchase_list.h"
#include "app/interface/features/analyses/month_range_section.h"
#include "app/interface/features/analyses/section_kinds.h"
#include "platform/widgets/printed_document.h"

#include <QList>

#include <optional>

namespace tessaro {

class IngredientPanel;
class TrendPanel;

// Twelve months per ingredient and next month's need: the ingredients of the month chosen (and the
// months before) on the left, the chosen one's trend on the right. Its CSV is the purchase list of
// every ingredient, which it also prints.
class TrendsSection : public MonthRangeSection {
    Q_OBJECT
public:
    TrendsSection(const SectionKind& kind, std::optional<int> year, std::optional<int> month,
                  bool isSidebarVisible, QWidget* parent = nullptr);
    ~TrendsSection() override;

    void _exportCsv() override;
    platform::PrintedDocument printedDocument() const override;

    const TrendsLoader& loader() const { return m_loader; }
    const QList<IngredientTrend>& trends() const { return m_trends; }
    QList<PurchaseLine> purchaseLines() const;
    const std::optional<QString>& selectedItemName() const { return m_selected; }

private:
    void takeMonths() override;
    bool makeOwnPanesPart(QWidget* panes, int part) override;
    void panesShown() override;
    void fillPanes() override;
    void panesForgotten() override;
    void chooseIngredient(const QString& itemName);
    void showDetail();
    QList<IngredientGroup> groups() const;

    TrendsLoader& m_loader;
    QList<IngredientTrend> m_trends;
    std::optional<QString> m_selected;

    // In the panes.
    IngredientPanel* m_ingredients = nullptr;
    TrendPanel* m_detail = nullptr;
};

} // namespace tessaro
