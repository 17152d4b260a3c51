#pragma once

#include "app/domain/analyses/watch_loader.h"
#include "app/interface/features/analyses/month_range_section.h"

#include <optional>

class QComboBox;
class QLabel;
class QListView;

namespace tessaro {

class WatchListModel;
class WatchPanel;

// The machines the server flags month after month: over the month chosen and the five before it,
// every machine and ingredient flagged in two months or more, the largest quantity above the
// thresholds first, filtered by ingredient, on the left; the chosen machine's months on the right.
// Its CSV is the list as shown, which it also prints.
class WatchSection : public MonthRangeSection {
    Q_OBJECT
public:
    WatchSection(const SectionKind& kind, std::optional<int> year, std::optional<int> month,
                 bool isSidebarVisible, QWidget* parent = nullptr);
    ~WatchSection() override;

    void _exportCsv() override;
    platform::PrintedDocument printedDocument() const override;

    const WatchLoader& loader() const { return m_loader; }
    // Every entry of the months, and those the ingredient filter shows.
    const QList<WatchEntry>& entries() const { return m_entries; }
    const QList<WatchEntry>& shownEntries() const { return m_shown; }
    // The ingredient shown (empty: all of them), and the machine chosen.
    const QString& ingredient() const { return m_ingredient; }
    std::optional<WatchEntry> chosenEntry() const;
    void chooseIngredient(const QString& itemName);
    void chooseEntry(int row);

private:
    void takeMonths() override;
    bool makeOwnPanesPart(QWidget* panes, int part) override;
    void fillPanes() override;
    void panesForgotten() override;
    void fillFilter();
    void showList();

    WatchLoader& m_loader;
    QList<WatchEntry> m_entries;
    QList<WatchEntry> m_shown;
    QString m_ingredient;
    // The machine and ingredient chosen, kept through new months and filters.
    QString m_chosenKey;

    // In the panes.
    QComboBox* m_filter = nullptr;
    QLabel* m_empty = nullptr;
    WatchListModel* m_model = nullptr;
    QListView* m_list = nullptr;
    WatchPanel* m_detail = nullptr;
};

} // namespace tessaro
