/*
 * Holds the frame shared by the analysis sections: a toolbar, and a body in which showContent()
 * swaps one widget for another. The loading, called off, failed and no data states go through it,
 * as do the panes. Panes are built part by part through m_panesAhead, which calls
 * makeNextPanesPart(), and whenPanesWhole() lets a subclass wait for the last part. Notices are
 * deleted once replaced, but the panes are only hidden, until forgetPanes() drops them. A change
 * of theme or language ends in restyle(), which redraws the section or repeats the called off
 * notice.
 */
#include "app/interface/features/analyses/month_section.h"

#include "app/domain/utils/month_text.h"
#include "app/interface/features/analyses/loading_notice.h"
#include "app/interface/features/analyses/section_kinds.h"
#include "app/interface/features/analyses/section_output.h"
#include "app/interface/features/analyses/section_toolbar.h"
#include "app/interface/features/analyses/state_notices.h"
#include "app/interface/theme/app_theme.h"
#include "app/interface/widgets/offline_banner.h"
#include "app/presentation/l10n/app_localizations.h"
#include "platform/core/language.h"
#include "platform/widgets/made_ahead.h"

#include <QDate>
#include <QEvent>
#include <QPointer>
#include <QVBoxLayout>

namespace tessaro {

// The lambdas given to MadeAhead read the members when they are called, so they follow panes that
// were dropped and made again. The first reaches the pure virtual makePanesPart(), so no part may
// be made before the subclass is constructed.
MonthSection::MonthSection(const SectionKind& kind, std::optional<int> year, std::optional<int> month,
                           bool isSidebarVisible, QWidget* parent)
    : QWidget(parent), m_kind(kind), m_toolbar(new SectionToolbar(isSidebarVisible, this)),
      m_body(new QVBoxLayout), m_dark(AppTheme::isDark()), m_year(year), m_month(month),
      m_panesAhead(new platform::MadeAhead([this] { return makeNextPanesPart(); },
                                           [this] { return m_warmsPanesFonts ? m_panes : nullptr; }, this)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 24, 24, 24);
    layout->setSpacing(16);
    layout->addWidget(m_toolbar);
    m_body->setContentsMargins(0, 0, 0, 0);
    m_body->setSpacing(12); // between the offline banner and what it speaks of
    layout->addLayout(m_body, 1);
    m_toolbar->setTitle(m_kind.title(AppLocalizations::of()));
    connect(m_panesAhead, &platform::MadeAhead::madeWhole, this, [this] {
        // Emptied before the call, so that the callback runs once and can itself register another
        // wait.
        if (auto then = std::exchange(m_whenWhole, nullptr))
            then();
    });
    connect(m_toolbar, &SectionToolbar::printRequested, this, &MonthSection::_print);
    connect(m_toolbar, &SectionToolbar::downloadRequested, this, &MonthSection::_exportCsv);
    connect(m_toolbar, &SectionToolbar::refreshRequested, this, &MonthSection::_loadData);
    connect(m_toolbar, &SectionToolbar::sidebarToggleRequested, this, &MonthSection::sidebarToggleRequested);
    connect(&platform::LanguageSelection::instance(), &platform::LanguageSelection::changed, this,
            &MonthSection::restyle);
}

MonthSection::~MonthSection() = default;

void MonthSection::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // A theme switch reaches every widget as a new palette: restyled once, after it has.
    if (event->type() == QEvent::PaletteChange && AppTheme::isDark() != m_dark) {
        // Updated before the restyle is queued, so further palette events of the same switch find
        // no difference and queue nothing.
        m_dark = AppTheme::isDark();
        QMetaObject::invokeMethod(this, &MonthSection::restyle, Qt::QueuedConnection);
    }
}

void MonthSection::restyle() {
    m_toolbar->setTitle(m_kind.title(AppLocalizations::of()));
    // Being called off is known here and not to redraw(), which would put the subclass's own state
    // in place of the notice.
    if (!m_calledOff) {
        redraw();
        return;
    }
    // Panes kept hidden were made in the words and colours of before.
    forgetPanes();
    showCalledOff();
}

void MonthSection::setSidebarVisible(bool visible) {
    m_toolbar->setSidebarVisible(visible);
}

void MonthSection::setMonth(int year, int month) {
    // An unset year or month equals no number, so a section that followed the current month
    // reloads even when given that same month.
    if (m_year == year && m_month == month)
        return;
    m_year = year;
    m_month = month;
    _loadData();
}

// Year and month fall back separately to today's date, read at each call, so an open section
// without a month moves on with the calendar at its next load.
int MonthSection::_selectedYear() const {
    return m_year.value_or(QDate::currentDate().year());
}

int MonthSection::_selectedMonth() const {
    return m_month.value_or(QDate::currentDate().month());
}

QString MonthSection::printTitle() const {
    return m_kind.title(AppLocalizations::of()) + QStringLiteral(" · ") +
           monthYearText(_selectedYear(), _selectedMonth());
}

void MonthSection::_print() {
    if (canPrint())
        openPrintPreview(this, printTitle(), [this] { return printedDocument(); });
}

std::function<void()> MonthSection::reload() {
    return [self = QPointer<MonthSection>(this)] {
        if (self)
            self->_loadData();
    };
}

void MonthSection::showContent(QWidget* next, const std::optional<QDateTime>& savedAt) {
    // Cleared for whatever is shown; showCalledOff() therefore sets it only after its own call to
    // showContent().
    m_calledOff = false;
    if (m_banner) {
        m_body->removeWidget(m_banner);
        m_banner->hide();
        m_banner->deleteLater();
        m_banner = nullptr;
    }
    // When the panes are shown again in place of themselves, they stay in the layout and only the
    // banner is renewed. A replaced notice is deleted later, not at once, because its own Retry
    // may have led to this call through reload().
    if (m_content && m_content != next) {
        m_body->removeWidget(m_content);
        m_content->hide();
        // The panes stay for the next month: made anew or moved to another parent, every widget in
        // them would be polished again, holding up the event loop.
        if (m_content != m_panes)
            m_content->deleteLater();
    }
    if (savedAt) {
        m_banner = new OfflineBanner(*savedAt, reload(), this);
        m_body->insertWidget(0, m_banner);
        m_banner->show();
    }
    if (m_content != next) {
        m_content = next;
        m_body->addWidget(m_content, 1);
        m_content->show();
    }
}

LoadingNotice* MonthSection::showLoading() {
    LoadingNotice* loading = buildLoadingNotice(this);
    showContent(loading);
    return loading;
}

void MonthSection::showCalledOff() {
    showContent(buildCancelledNotice(reload(), this));
    m_calledOff = true;
    m_toolbar->setActions(false, false);
}

void MonthSection::showFailed(const LoadError& error) {
    showContent(buildErrorNotice(error, m_kind.errorCardForOtherErrors, reload(), this));
}

void MonthSection::showNoData(const std::optional<QDateTime>& savedAt) {
    showContent(buildNoDataNotice(m_kind.noDataInCard, this), savedAt);
}

bool MonthSection::panesWhole() const {
    return m_panes && m_panesAhead->isWhole();
}

QWidget* MonthSection::panes() {
    m_panesAhead->finish();
    return m_panes;
}

void MonthSection::preparePanes() {
    m_panesAhead->start();
}

void MonthSection::whenPanesWhole(std::function<void()> then) {
    // A callback still waiting is dropped here too, or it would run after this newer one.
    if (panesWhole()) {
        m_whenWhole = nullptr;
        then();
        return;
    }
    m_whenWhole = std::move(then);
    m_panesAhead->start();
}

void MonthSection::forgetPanes() {
    // Stops the making first, so no further part goes into panes about to be deleted. With m_panes
    // null, the next part starts a new widget from part 0. If the panes were on screen, the body
    // stays empty until the next showContent().
    m_panesAhead->reset();
    if (!m_panes)
        return;
    if (m_content == m_panes) {
        m_body->removeWidget(m_panes);
        m_content = nullptr;
    }
    m_panes->hide();
    m_panes->deleteLater();
    m_panes = nullptr;
}

bool MonthSection::makeNextPanesPart() {
    if (!m_panes) {
        // A child never shown stays out of sight until a layout shows it.
        m_panes = new QWidget(this);
        m_panes->setObjectName(QStringLiteral("sectionContent"));
        m_panesMade = 0;
    }
    // The count goes up after it is passed: the first call makes part 0, the next part 1. The
    // result tells MadeAhead whether to come back for more.
    return makePanesPart(m_panes, m_panesMade++);
}

} // namespace tessaro
