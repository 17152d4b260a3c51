#pragma once

#include "app/domain/analyses/watch_loader.h"
#include "app/interface/features/analyses/month_range_section.h"

#include <QCoroTask>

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
    // Whether the entries are those of the months as they stand (they are taken together aside).
    bool entriesCurrent() const { return m_entriesOf == m_monthsTaken; }

signals:
    // The entries of the months as they stand are on screen.
    void entriesShown();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void arrangePanes();
    void takeMonths() override;
    bool makeOwnPanesPart(QWidget* panes, int part) override;
    void fillPanes() override;
    void panesForgotten() override;
    void fillFilter();
    void showList();
    QCoro::Task<> takeTogether(quint64 taken, QList<WatchRun> runs);

    WatchLoader& m_loader;
    QList<WatchEntry> m_entries;
    QStringList m_ingredients; // of the entries, by name
    QList<WatchEntry> m_shown;
    QString m_ingredient;
    quint64 m_monthsTaken = 0; // counts the months' changes
    quint64 m_entriesOf = 0;   // the change the entries were taken at
    // The machine and ingredient chosen, kept through new months and filters, and its row.
    QString m_chosenSerial;
    QString m_chosenItem;
    int m_chosenRow = -1;

    // In the panes.
    QComboBox* m_filter = nullptr;
    QLabel* m_empty = nullptr;
    WatchListModel* m_model = nullptr;
    QListView* m_list = nullptr;
    WatchPanel* m_detail = nullptr;
};

} // namespace tessaro
