#pragma once

#include "app/domain/analyses/section_loader.h"
#include "app/domain/services/load_progress.h"

namespace tessaro {

// What the loaders ask the data server for, with the rules every section shares. Both raise
// platform::CancelledException when called off.

// A month of an analysis as a section shows it: its content or no data (a month without
// ingredients, a 404 answer); when the server cannot be reached, the copy kept on this computer
// (saying when it was loaded); else the failure.
QCoro::Task<MonthState> fetchMonthState(ApiService& api, MonthAnalysis analysis, int year, int month,
                                        platform::Cancellation cancel, LoadProgressHandler progress = {});

// The same month read by `read` into what is kept of it (see ApiService::getMonthSummary): its
// state holds no records; `kept` is what the reader kept of a month with figures.
struct MonthSummaryState {
    MonthState state;
    std::shared_ptr<const void> kept;
};
QCoro::Task<MonthSummaryState> fetchMonthSummary(ApiService& api, MonthAnalysis analysis, int year, int month,
                                                 MonthReader read, platform::Cancellation cancel,
                                                 LoadProgressHandler progress = {});

// The categories and items, both or neither; the kept lists when the server cannot be reached.
struct ReferenceAnswer {
    std::optional<ReferenceLists> lists; // none: what was shown stays
    bool fromServer = false;             // false: ask again with the next load
};
QCoro::Task<ReferenceAnswer> fetchReferenceLists(ApiService& api, platform::Cancellation cancel);

// A loader's reference lists: asked for with each load until they have come from the server once.
class ReferenceLoader : public QObject {
    Q_OBJECT
public:
    explicit ReferenceLoader(ApiService& api, QObject* parent = nullptr);
    ~ReferenceLoader() override;
    void loadUnlessLoaded();
    void cancel();
    const ReferenceLists& lists() const { return m_lists; }
    bool isLoading() const { return m_loading; }

signals:
    void changed();

private:
    QCoro::Task<> run(platform::Cancellation cancel);

    ApiService& m_api;
    ReferenceLists m_lists;
    platform::Cancellation m_cancel;
    bool m_loaded = false;
    bool m_loading = false;
};

} // namespace tessaro
