#pragma once

#include "app/domain/analyses/purchase_list.h"
#include "app/domain/analyses/trends_loader.h"
#include "app/interface/features/analyses/month_section.h"
#include "app/interface/features/analyses/section_kinds.h"
#include "platform/widgets/printed_document.h"

#include <QFont>
#include <QList>

#include <functional>
#include <optional>

class QHBoxLayout;
class QLabel;
class QPushButton;
class QTimer;
class QVBoxLayout;

namespace tessaro {

class IngredientPanel;
class SectionToolbar;
class TrendPanel;

// Twelve months per ingredient and next month's need: the ingredients of the month chosen (and the
// months before) on the left, the chosen one's trend on the right. Months appear as they arrive;
// missing ones are gaps, counted above the panes with Retry for those that failed. Its CSV is the
// purchase list of every ingredient, which it also prints.
class TrendsSection : public MonthSection {
    Q_OBJECT
public:
    TrendsSection(const SectionKind& kind, std::optional<int> year, std::optional<int> month,
                  bool isSidebarVisible, std::function<void()> onToggleSidebar, QWidget* parent = nullptr);
    ~TrendsSection() override;

    void _loadData() override;
    void _exportCsv() override;
    void _print() override;
    platform::PrintedDocument printedDocument() const;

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
    void preparePanes();
    void makePanesPart();
    void forgetPanes();
    void chooseIngredient(const QString& itemName);
    void showDetail();
    QList<IngredientGroup> groups() const;
    void redraw() override;
    QString printTitle() const;

    const SectionKind& m_kind;
    TrendsLoader m_loader;
    QList<IngredientTrend> m_trends;
    std::optional<QString> m_selected;
    bool m_showPending = false;
    Body m_shown = Body::None;
    std::optional<QDateTime> m_shownSince; // the banner's time, when the panes have one

    QWidget* m_content = nullptr;
    // The panes, made ahead a part at a time while the months load (kPanesParts when whole), then
    // shown; the four below live in them.
    static constexpr int kPanesParts = 4;
    QWidget* m_panes = nullptr;
    QHBoxLayout* m_panesRow = nullptr;
    int m_panesMade = 0;
    QTimer* m_preparing;
    QList<QFont> m_unwarmed; // the fonts of the panes made ahead, not yet drawn in this run
    IngredientPanel* m_ingredients = nullptr;
    TrendPanel* m_detail = nullptr;
    QLabel* m_missing = nullptr;
    QPushButton* m_retry = nullptr;
};

} // namespace tessaro
