#pragma once

#include "app/domain/models/category.h"
#include "app/domain/models/machine_breakdown.h"
#include "app/domain/models/monthly_breakdown.h"
#include "app/domain/models/operator_breakdown.h"
#include "app/domain/services/cached.h"
#include "app/domain/services/export_kind.h"
#include "app/domain/services/load_error.h"
#include "app/interface/features/consumption/ingredient_groups.h"
#include "platform/core/cancellation.h"
#include "platform/widgets/printed_document.h"

#include <QCoroTask>
#include <QDateTime>
#include <QHash>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <variant>

class QCheckBox;
class QToolButton;
class QVBoxLayout;

namespace morvel {
class SectionHeader;
}

namespace tessaro {

class AnalysisSection;
class AppLocalizations;
class ApiService;
class IngredientPanel;

// A loaded month, of whichever breakdown the section shows.
using MonthData = std::variant<MonthlyBreakdown, MonthlyMachineBreakdown, MonthlyOperatorBreakdown>;

// A month kept from an earlier load, for when the server cannot be reached.
using CachedMonth = Cached<MonthData>;

// What a section shows: one of four states, never a mix. A month shown from the copy kept on this
// computer says when it was loaded.
namespace section {
struct Loading {};
struct Failed {
    LoadError error;
};
struct NoData {
    std::shared_ptr<const MonthData> month; // none after a 404 answer
    std::optional<QDateTime> savedAt;
};
struct Content {
    std::shared_ptr<const MonthData> month;
    std::optional<QDateTime> savedAt;
};
} // namespace section
using SectionState = std::variant<section::Loading, section::Failed, section::NoData, section::Content>;

// The right pane of a section: made once with the two panes, shown again for each choice.
class DetailPanel : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;
    virtual void showMonth(const AnalysisSection& section, const MonthData& month) = 0;
    // What the panel shows, as printed.
    virtual QList<platform::PrintBlock> printBlocks() const = 0;
    // Set by the frame: the panel's own selection (a row and a week, or neither).
    std::function<void(std::optional<QString> rowKey, std::optional<qint64> week)> onDrillDown;
};

// All that differs between the three analysis sections; the frame does the rest.
struct AnalysisKind {
    ExportKind exportKind;
    std::function<QString(const AppLocalizations&)> title;
    std::function<QCoro::Task<MonthData>(ApiService&, int year, int month, platform::Cancellation)> load;
    // The month as last loaded, when it is kept: shown when the server cannot be reached.
    std::function<QCoro::Task<std::optional<CachedMonth>>(ApiService&, int year, int month,
                                                          platform::Cancellation)>
        loadCached;
    std::function<QList<IngredientEntry>(const MonthData&)> entries;
    // The overview shows its own card for errors that are not connection errors; the other two
    // always show the connection notice.
    bool errorCardForOtherErrors = false;
    bool noDataInCard = false;
    // Makes the right pane, which then shows the loaded month and the section's selection.
    std::function<DetailPanel*(QWidget* parent)> detailPanel;
};

// The frame of an analysis section: header with menu, title, download and refresh; the reference
// data and the month loaded side by side; loading, error, no data or the two panes. Only the
// latest month load counts: a new one calls off the one before, and an answer for a section that
// is gone touches nothing.
class AnalysisSection : public QWidget {
    Q_OBJECT
public:
    // Without a year and month the section shows the current month, read at each load.
    AnalysisSection(AnalysisKind kind, std::optional<int> year, std::optional<int> month,
                    bool isSidebarVisible, std::function<void()> onToggleSidebar, QWidget* parent = nullptr);
    ~AnalysisSection() override;

    void setSidebarVisible(bool visible);
    // Reloads only when the year or the month changed.
    void setMonth(int year, int month);

    void _loadData();
    void _exportCsv();
    // The print preview, from which the section prints or is saved as PDF.
    void _print();
    // The section as printed: its title and month on every page, the month's ingredients, then the
    // chosen one's figures, grid and machines as shown.
    platform::PrintedDocument printedDocument() const;
    int _selectedYear() const;
    int _selectedMonth() const;

    const SectionState& state() const { return m_state; }
    // When the month shown was loaded, when it comes from the copy kept on this computer.
    std::optional<QDateTime> offlineSince() const;
    // Whether the month shown has been compared with the month before (the comparison being on).
    bool isCompared() const { return m_compare && m_comparedGeneration == m_generation; }
    // The preference that turns the change against the month before on.
    static inline const QString kCompareKey = QStringLiteral("compare_previous_month");
    const std::optional<QString>& selectedItemName() const { return m_selectedItemName; }
    const std::optional<QString>& selectedRowKey() const { return m_selectedRowKey; }
    const std::optional<qint64>& selectedWeek() const { return m_selectedWeek; }
    // The detail panel's own selection (a row and a week), shown again at once.
    void setDrillDown(std::optional<QString> rowKey, std::optional<qint64> week);

signals:
    // Each state shown, after it is built (for tests and measurements).
    void stateShown();
    // The comparison with the month before applied: changes shown, or none (no entry, no month,
    // or a failed load).
    void comparisonShown();

private:
    QCoro::Task<> _loadItemsAndCategories();
    QCoro::Task<> runMonthLoad(quint64 generation, int year, int month, platform::Cancellation cancel);
    QCoro::Task<> readComparePreference();
    void setCompare(bool on);
    void loadPreviousMonth();
    QCoro::Task<> runPreviousLoad(quint64 generation, int year, int month, platform::Cancellation cancel);
    SectionState monthState(std::shared_ptr<const MonthData> month, std::optional<QDateTime> savedAt) const;
    void showState(SectionState state);
    void chooseIngredient(const QString& itemName);
    void _buildContent();
    QWidget* _buildError(const LoadError& error);
    QWidget* _buildNoData();
    QWidget* _buildMainContent(const MonthData& month);
    void rebuildDetail();
    // The month's ingredients by category, as the list shows them.
    QList<IngredientGroup> groupsOf(const MonthData& month) const;
    void regroup();
    // "Analysis by Machine Type · March 2025", at the top of every printed page.
    QString printTitle() const;
    void retranslate();

    AnalysisKind m_kind;
    std::optional<int> m_year;
    std::optional<int> m_month;
    ApiService& m_api;
    SectionState m_state = section::Loading{};
    QHash<QString, ItemWithCategory> m_itemsByName;
    QList<Category> m_categories;
    std::optional<QString> m_selectedItemName;
    std::optional<QString> m_selectedRowKey;
    std::optional<qint64> m_selectedWeek;
    quint64 m_generation = 0;
    platform::Cancellation m_cancel;
    platform::Cancellation m_referenceCancel;
    // The reference lists came from the server: until then Refresh and Retry ask for them again.
    bool m_referenceLoaded = false;
    bool m_referenceLoading = false;
    platform::Cancellation m_previousCancel;
    bool m_compare = false;
    quint64 m_comparedGeneration = 0;

    morvel::SectionHeader* m_header;
    QCheckBox* m_compareSwitch;
    QToolButton* m_print;
    QToolButton* m_download;
    QToolButton* m_refresh;
    QVBoxLayout* m_body;
    QWidget* m_content = nullptr;
    IngredientPanel* m_ingredients = nullptr;
    DetailPanel* m_detail = nullptr;
};

// "1 type", "0 type", "3 types": the same words in both languages.
QString typeCountText(qsizetype count);

// The month's ingredients of a breakdown as the panel lists them, with each section's ending.
QList<IngredientEntry> consumptionEntries(const MonthData& month);
QList<IngredientEntry> machineTypeEntries(const MonthData& month);
QList<IngredientEntry> operatorEntries(const MonthData& month);

} // namespace tessaro
