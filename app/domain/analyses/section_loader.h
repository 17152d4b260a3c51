#pragma once

#include "app/domain/analyses/month_analyses.h"
#include "app/domain/models/category.h"
#include "app/domain/services/load_error.h"
#include "app/domain/services/load_progress.h"
#include "platform/core/cancellation.h"

#include <QCoroTask>
#include <QDateTime>
#include <QHash>
#include <QObject>

#include <memory>
#include <optional>
#include <variant>

namespace tessaro {

class ApiService;
class ReferenceLoader;

// Where the load of a month stands: one of four states, never a mix. A month from the copy kept on
// this computer says when it was loaded.
namespace monthState {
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
} // namespace monthState
using MonthState =
    std::variant<monthState::Loading, monthState::Failed, monthState::NoData, monthState::Content>;

// The categories and items the ingredient list groups by.
struct ReferenceLists {
    QHash<QString, ItemWithCategory> itemsByName; // a later item of the same name wins
    QList<Category> categories;
};

// Everything a section loads, with no screen: the month of its analysis, the reference lists and,
// when asked, the month before. Only the latest month load counts: a new one calls off the one
// before (its connection closes, its answer is never applied). A month the server cannot be
// reached for is shown from the copy kept on this computer when there is one; a 404 answer is a
// month without data. The reference lists are asked for with each load until they have come once;
// both or neither are taken, and kept lists stand in when the server cannot be reached.
class SectionLoader : public QObject {
    Q_OBJECT
public:
    SectionLoader(MonthAnalysis analysis, ApiService& api, QObject* parent = nullptr);
    ~SectionLoader() override;

    // Shows Loading, then the month's state.
    void load(int year, int month);
    // Calls off every load in flight: nothing more is applied (a logout, the section leaving).
    void cancel();
    // The month before the one shown, for the change of each ingredient; any failure only leaves
    // it out. Asked again by each call, for the month shown then.
    void loadPreviousMonth();
    void forgetPreviousMonth();

    int year() const { return m_year; }
    int month() const { return m_month; }
    const MonthState& state() const { return m_state; }
    const ReferenceLists& reference() const;
    // Whether the reference lists are on their way: a load meanwhile does not ask for them again.
    bool isLoadingReference() const;
    // The month before the one shown, once loaded; none when it failed or was not asked for.
    const std::shared_ptr<const MonthData>& previousMonth() const { return m_previous; }
    // Whether the month before has been looked for, for the month shown (found or not).
    bool isCompared() const { return m_comparedGeneration == m_generation && m_generation > 0; }
    // When the month shown was loaded, when it comes from the copy kept on this computer.
    std::optional<QDateTime> offlineSince() const;

signals:
    void stateChanged();
    // How far the month being loaded has come (never for a load called off).
    void progressed(const tessaro::LoadProgress& progress);
    void referenceChanged();
    void comparisonChanged();

private:
    QCoro::Task<> runMonthLoad(quint64 generation, int year, int month, platform::Cancellation cancel);
    QCoro::Task<> runPreviousLoad(quint64 generation, int year, int month, platform::Cancellation cancel);
    void setState(MonthState state);
    static void releaseMonth(MonthState state);

    MonthAnalysis m_analysis;
    ApiService& m_api;
    int m_year = 0;
    int m_month = 0;
    MonthState m_state = monthState::Loading{};
    ReferenceLoader* m_reference;
    std::shared_ptr<const MonthData> m_previous;
    quint64 m_generation = 0;
    quint64 m_comparedGeneration = 0;
    platform::Cancellation m_cancel;
    platform::Cancellation m_previousCancel;
};

} // namespace tessaro
