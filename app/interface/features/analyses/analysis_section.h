#pragma once

#include "app/domain/analyses/section_loader.h"
#include "app/interface/features/analyses/month_section.h"
#include "app/interface/features/analyses/section_kinds.h"
#include "platform/widgets/printed_document.h"

#include <QPointer>

#include <optional>

class QVBoxLayout;

namespace tessaro {

class DetailPanel;
class IngredientPanel;
class LoadingNotice;
class WeekGrid;
class SectionToolbar;

// An analysis section on screen: its toolbar, and below it what its loader holds (loading, error,
// no data, or the ingredients beside the chosen one's detail) with the choice made in it. A switch
// of theme or language redraws it.
class AnalysisSection : public MonthSection {
    Q_OBJECT
public:
    // Without a year and month the section shows the current month, read at each load.
    AnalysisSection(const SectionKind& kind, std::optional<int> year, std::optional<int> month,
                    bool isSidebarVisible, QWidget* parent = nullptr);
    // The same by the dashboard's name of an analysis section.
    AnalysisSection(DashboardSection section, std::optional<int> year, std::optional<int> month,
                    bool isSidebarVisible, QWidget* parent = nullptr);
    ~AnalysisSection() override;

    void _loadData() override;
    void _exportCsv() override;
    platform::PrintedDocument printedDocument() const override;

    const MonthState& state() const { return m_loader.state(); }
    std::optional<QDateTime> offlineSince() const { return m_loader.offlineSince(); }
    // Whether the month shown has been compared with the month before (the comparison being on).
    bool isCompared() const { return m_compare && m_loader.isCompared(); }
    const std::optional<QString>& selectedItemName() const { return m_selection.itemName; }
    const std::optional<QString>& selectedRowKey() const { return m_selection.rowKey; }
    const std::optional<qint64>& selectedWeek() const { return m_selection.week; }
    // The detail panel's own selection (a row and a week), shown again at once.
    void setDrillDown(std::optional<QString> rowKey, std::optional<qint64> week);

signals:
    // Each state shown, after it is built (for tests and measurements).
    void stateShown();
    // The comparison with the month before applied: changes shown, or none.
    void comparisonShown();

private:
    void setCompare(bool on);
    void showState();
    void cancelLoad();
    void showComparison();
    void chooseIngredient(const QString& itemName);
    QWidget* showPanes();
    bool makePanesPart(QWidget* panes, int part) override;
    DetailPanel* newDetailPanel(QWidget* panes, WeekGrid* grid = nullptr);
    void showDetail();
    QList<IngredientGroup> groups() const;
    void regroup();
    void redraw() override;
    bool canPrint() const override;

    SectionLoader m_loader;
    DetailSelection m_selection;
    bool m_compare = false;

    QPointer<LoadingNotice> m_loading; // the content while the month loads
    // The parts of the panes, made while the first month loads and kept for the months after.
    WeekGrid* m_grid = nullptr; // made ahead, for the detail panel
    DetailPanel* m_madeDetail = nullptr;
    IngredientPanel* m_madeIngredients = nullptr;
    // The panes' own while they are shown, else none.
    IngredientPanel* m_ingredients = nullptr;
    DetailPanel* m_detail = nullptr;
};

} // namespace tessaro
