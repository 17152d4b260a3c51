#pragma once

#include "app/domain/analyses/month_range_loader.h"
#include "app/interface/features/analyses/month_section.h"

class QHBoxLayout;
class QLabel;
class QPushButton;

namespace tessaro {

// A section over a run of months (its loader's): months appear as they arrive, those that arrive
// together at the next turn of the event loop; missing ones are gaps, counted above the panes with
// Retry for those that failed. The section shows loading until a month has figures, then its panes;
// failed or no data when every month came without.
class MonthRangeSection : public MonthSection {
    Q_OBJECT
public:
    // Takes the loader, which it loads at once.
    MonthRangeSection(const SectionKind& kind, std::optional<int> year, std::optional<int> month,
                      bool isSidebarVisible, MonthRangeLoader* loader, QWidget* parent = nullptr);
    ~MonthRangeSection() override;

    void _loadData() override;
    const MonthRangeLoader& rangeLoader() const { return *m_loader; }

signals:
    // The months that arrived are on screen (for tests and measurements).
    void monthsShown();

protected:
    MonthRangeLoader& ownedLoader() { return *m_loader; }
    // Whether the panes are on screen.
    bool showsPanes() const { return m_shown == Body::Panes; }
    // The row the section's own panes go into, made with the first part.
    QHBoxLayout* panesRow() const { return m_panesRow; }

    // The months as they stand now: worked out once per arrival, before the panes show them.
    virtual void takeMonths() = 0;
    // Makes part `part` (from 0) of the section's own panes into `panes`; says whether a part is left.
    virtual bool makeOwnPanesPart(QWidget* panes, int part) = 0;
    // The panes come on screen (new, or after another state): as new panes would be.
    virtual void panesShown() {}
    // The panes show the months taken.
    virtual void fillPanes() = 0;
    // The panes went, with every pointer into them.
    virtual void panesForgotten() = 0;

private:
    enum class Body { None, Loading, Panes, Failed, NoData };
    Body wantedBody() const;
    void showMonths();
    void buildBody(Body body);
    bool makePanesPart(QWidget* panes, int part) final;
    void redraw() final;
    bool canPrint() const final { return m_shown == Body::Panes; }

    MonthRangeLoader* m_loader;
    bool m_showPending = false;
    Body m_shown = Body::None;
    std::optional<QDateTime> m_shownSince; // the banner's time, when the panes have one

    // In the panes.
    QHBoxLayout* m_panesRow = nullptr;
    QLabel* m_missing = nullptr;
    QPushButton* m_retry = nullptr;
};

} // namespace tessaro
