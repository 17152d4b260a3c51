/*
 * Drives a section whose months come from a loader one by one. Loading starts in _loadData(),
 * which shows the loading notice and has the panes made ahead. Arrivals are gathered into one
 * showMonths() call, which picks a body with wantedBody(), lets the subclass take the months and
 * then builds or refills the body. m_shown records the body on screen and decides between building
 * anew and only refilling, so whatever replaces the body must keep it right.
 */
#include "app/interface/features/analyses/month_range_section.h"

#include "app/interface/features/analyses/section_toolbar.h"
#include "app/interface/widgets/connection_error_widget.h"
#include "app/presentation/l10n/app_localizations.h"
#include "morvel_shared/src/l10n/app_shared_localizations.h"
#include "platform/widgets/plain_text.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace tessaro {

MonthRangeSection::MonthRangeSection(const SectionKind& kind, std::optional<int> year,
                                     std::optional<int> month, bool isSidebarVisible,
                                     MonthRangeLoader* loader, QWidget* parent)
    : MonthSection(kind, year, month, isSidebarVisible, parent), m_loader(loader) {
    m_loader->setParent(this);
    toolbar()->hideComparison();
    // Months arriving together are shown once, at the next turn of the event loop.
    const auto later = [this] {
        // Three arrivals in one turn: the first sets the flag and the timer, the other two find it
        // true and return. The flag is cleared before showMonths(), so an arrival during that call
        // gets a turn of its own.
        if (std::exchange(m_showPending, true))
            return;
        QTimer::singleShot(0, this, [this] {
            m_showPending = false;
            showMonths();
        });
    };
    connect(m_loader, &MonthRangeLoader::monthArrived, this, later);
    connect(m_loader, &MonthRangeLoader::referenceChanged, this, later);
}

MonthRangeSection::~MonthRangeSection() = default;

void MonthRangeSection::_loadData() {
    m_loader->load(_selectedYear(), _selectedMonth());
    takeMonths();
    buildBody(Body::Loading);
    preparePanes();
}

// A part per turn: the first opening of a session makes each kind of widget for the first time.
bool MonthRangeSection::makePanesPart(QWidget* panes, int part) {
    // Part 0 is the notice line and the empty row, so the subclass's parts are shifted by one:
    // part 1 here is its part 0, which can already use panesRow().
    if (part > 0)
        return makeOwnPanesPart(panes, part - 1);
    auto* column = new QVBoxLayout(panes);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    auto* notice = new QHBoxLayout;
    m_missing = new platform::PlainLabel(panes);
    m_missing->setObjectName(QStringLiteral("monthsMissing"));
    m_retry = newRetryButton(
        QStringLiteral("monthsRetryButton"), [this] { m_loader->retryFailed(); }, panes);
    m_retry->setText(morvel::AppSharedLocalizations::of().retry());
    notice->addWidget(m_missing, 1);
    notice->addWidget(m_retry);
    column->addLayout(notice);
    m_panesRow = new QHBoxLayout;
    m_panesRow->setSpacing(16);
    column->addLayout(m_panesRow, 1);
    return true;
}

// One month with content is enough for the panes, even while others load or have failed. Without
// content, the choice between failed and no data waits until the loader is done.
MonthRangeSection::Body MonthRangeSection::wantedBody() const {
    for (const MonthRangeLoader::Month& month : m_loader->months())
        if (std::holds_alternative<monthState::Content>(month.state))
            return Body::Panes;
    if (!m_loader->isDone())
        return Body::Loading;
    return m_loader->failed() > 0 ? Body::Failed : Body::NoData;
}

void MonthRangeSection::showMonths() {
    const Body body = wantedBody();
    // Content came before the panes were whole. Nothing is taken yet: the second pass works out
    // the body afresh, with whatever arrived meanwhile.
    if (body == Body::Panes && m_shown != Body::Panes && !panesWhole()) {
        whenPanesWhole([this] { showMonths(); });
        return;
    }
    takeMonths();
    // A month from a kept copy that came after the panes were made: the banner says so now.
    if (body == Body::Panes && m_loader->offlineSince() != m_shownSince)
        m_shown = Body::None;
    // Panes are refilled on every pass, but another state is built only when it changes, so the
    // loading notice is not rebuilt by a month that brings no figures.
    if (body != m_shown || body == Body::Panes)
        buildBody(body);
    emit monthsShown();
}

void MonthRangeSection::buildBody(Body body) {
    const bool update = body == Body::Panes && m_shown == Body::Panes;
    const int missing = m_loader->missing();
    toolbar()->setActions(body == Body::Panes, body == Body::Panes);
    if (!update) {
        m_shown = body;
        if (body == Body::Loading) {
            showLoading();
        } else if (body == Body::NoData) {
            showNoData();
        } else if (body == Body::Failed) {
            // The error shown is the last month's; if that month did not fail but another did, a
            // default LoadError is shown.
            const auto& last = m_loader->months().last().state;
            showFailed(std::holds_alternative<monthState::Failed>(last)
                           ? std::get<monthState::Failed>(last).error
                           : LoadError{});
        } else {
            m_shownSince = m_loader->offlineSince();
            showContent(panes(), m_shownSince);
            panesShown();
        }
    }
    if (body != Body::Panes)
        return;
    m_missing->setText(missing > 0 ? AppLocalizations::of().monthsMissing(missing) : QString());
    m_missing->setVisible(missing > 0);
    m_retry->setVisible(m_loader->failed() > 0 && m_loader->isDone());
    fillPanes();
}

void MonthRangeSection::redraw() {
    const Body body = m_shown;
    // Makes buildBody() treat even the same body as new; as an update it would fill panes that are
    // gone.
    m_shown = Body::None;
    forgetPanes(); // shown or made ahead, in the words and colours of before
    m_panesRow = nullptr;
    m_missing = nullptr;
    m_retry = nullptr;
    panesForgotten();
    buildBody(body);
    // forgetPanes() stopped the making ahead, so it starts again for the data still to come.
    if (body == Body::Loading)
        preparePanes();
}

} // namespace tessaro
