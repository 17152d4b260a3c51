/*
 * Runs the main window: signals from the sidebar change the section, the month or the sidebar's
 * visibility held here, and the change is passed on to the sidebar and the shown section.
 * _buildScreen creates that section and sets the callbacks through which later changes reach it,
 * whatever its class. Home and About take no month, so m_sectionMonth stays empty while they show.
 */
#include "app/interface/features/dashboard/screens/dashboard_screen.h"

#include "app/interface/features/about/about_content.h"
#include "app/interface/features/analyses/month_section.h"
#include "app/interface/features/analyses/section_kinds.h"
#include "app/interface/features/auth/controllers/auth_controller.h"
#include "app/interface/features/dashboard/widgets/dashboard_content.h"
#include "app/interface/features/dashboard/widgets/sidebar.h"
#include "app/interface/widgets/confirm_overlay.h"
#include "app/presentation/l10n/app_localizations.h"
#include "morvel_shared/src/l10n/app_shared_localizations.h"
#include "platform/core/detached_task.h"
#include "platform/core/logger.h"
#include "platform/core/service_registry.h"

#include <QHBoxLayout>
#include <QShortcut>

namespace tessaro {

DashboardScreen::DashboardScreen(Today today, QWidget* parent)
    : QWidget(parent), m_today(today ? std::move(today) : Today([] { return QDate::currentDate(); })),
      m_sidebar(new Sidebar(this)), m_layout(new QHBoxLayout(this)) {
    setObjectName(QStringLiteral("dashboardScreen"));
    const QDate now = m_today();
    m_selectedYear = now.year();
    m_selectedMonth = now.month();

    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    m_layout->addWidget(m_sidebar);
    connect(m_sidebar, &Sidebar::sectionSelected, this, &DashboardScreen::setSelectedSection);
    connect(m_sidebar, &Sidebar::previousMonth, this, &DashboardScreen::_previousMonth);
    connect(m_sidebar, &Sidebar::nextMonth, this, &DashboardScreen::_nextMonth);
    connect(m_sidebar, &Sidebar::hideSidebar, this, &DashboardScreen::_toggleSidebar);
    connect(m_sidebar, &Sidebar::logoutRequested, this, &DashboardScreen::_confirmLogout);

    // Anywhere in the window, whatever has the focus; a held key repeats.
    m_toggleShortcut = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_B), this);
    m_toggleShortcut->setContext(Qt::WindowShortcut);
    connect(m_toggleShortcut, &QShortcut::activated, this, &DashboardScreen::_toggleSidebar);

    // Holds the focus at first so the window's keys work at once; Tab passes it by, it says nothing.
    setFocusPolicy(Qt::ClickFocus);
    setFocus();
    // No section exists yet, so this call reaches just the sidebar; the first section gets its
    // state when _buildScreen creates it.
    showMonth();
    _buildScreen();
}

// Choosing the section already on show keeps it with its state; any other choice builds a new one.
void DashboardScreen::setSelectedSection(DashboardSection section) {
    if (section == m_selectedSection && m_section)
        return;
    m_selectedSection = section;
    _buildScreen();
}

void DashboardScreen::_toggleSidebar() {
    m_isSidebarVisible = !m_isSidebarVisible;
    m_sidebar->setVisible(m_isSidebarVisible);
    // The section stays, with its state; only its menu button follows.
    if (m_sectionSidebar)
        m_sectionSidebar(m_isSidebarVisible);
}

void DashboardScreen::_previousMonth() {
    // Going back from January leads to December of the year before.
    if (m_selectedMonth == 1) {
        m_selectedMonth = 12;
        --m_selectedYear;
    } else {
        --m_selectedMonth;
    }
    showMonth();
}

void DashboardScreen::_nextMonth() {
    // Stops at the current month, so the selection can't be stepped into the future.
    if (isCurrentMonth())
        return;
    if (m_selectedMonth == 12) {
        m_selectedMonth = 1;
        ++m_selectedYear;
    } else {
        ++m_selectedMonth;
    }
    showMonth();
}

// Read from the clock at each use, so a window left open over the turn of a month moves on.
bool DashboardScreen::isCurrentMonth() const {
    const QDate now = m_today();
    // Months are compared only within the same year: month 12 of last year is not current in
    // March, though 12 is more than 3. A selection later than the clock's month counts as current
    // too, so stepping forward also stops if the clock has been set back.
    return m_selectedYear > now.year() || (m_selectedYear == now.year() && m_selectedMonth >= now.month());
}

void DashboardScreen::showMonth() {
    m_sidebar->setMonth(m_selectedYear, m_selectedMonth, isCurrentMonth());
    if (m_sectionMonth)
        m_sectionMonth(m_selectedYear, m_selectedMonth);
}

// The logout starts only from the callback given to the dialog, and it is detached, so the window
// doesn't wait for it. The controller is looked up at that moment, not when the question opens.
void DashboardScreen::_confirmLogout() {
    const auto& l = AppLocalizations::of();
    auto* dialog = ConfirmOverlay::ask(
        this, l.confirmLogoutTitle(), l.confirmLogoutText(), morvel::AppSharedLocalizations::of().cancel(),
        l.logout(), [] {
            platform::detach(platform::ServiceRegistry::instance().get<AuthController>().logout(),
                             QStringLiteral("Logout"));
        });
    dialog->setObjectName(QStringLiteral("logoutDialog"));
    // The dialog is modal: the window behind it takes no shortcut meanwhile.
    m_toggleShortcut->setEnabled(false);
    // Tied to the dialog's destruction and not to one of its buttons, so the shortcut comes back
    // whichever answer was given.
    connect(dialog, &QObject::destroyed, this, [this] { m_toggleShortcut->setEnabled(true); });
}

// A fresh section on every switch: the one shown before goes with its state.
void DashboardScreen::_buildScreen() {
    if (m_section) {
        m_layout->removeWidget(m_section);
        // Deletion waits for the event loop, so the old section is hidden now to keep it from
        // showing beside the new one.
        m_section->hide();
        // Home's own sectionChosen signal can lead here; deleting at once would destroy the sender
        // while it is still emitting.
        m_section->deleteLater();
    }
    // Both callbacks hold a bare pointer to the old section, so they are cleared before anything
    // else can call them. The branches for About and Home set just one, and would otherwise leave
    // the month callback pointing at a deleted widget.
    m_sectionSidebar = nullptr;
    m_sectionMonth = nullptr;
    if (const SectionKind* kind = sectionKind(m_selectedSection)) {
        // The month and the sidebar's state go in at creation, so the new section needs no call
        // through the callbacks to catch up.
        MonthSection* section =
            kind->create(*kind, m_selectedYear, m_selectedMonth, m_isSidebarVisible, this);
        connect(section, &MonthSection::sidebarToggleRequested, this, &DashboardScreen::_toggleSidebar);
        m_sectionSidebar = [section](bool visible) { section->setSidebarVisible(visible); };
        m_sectionMonth = [section](int year, int month) { section->setMonth(year, month); };
        m_section = section;
    } else if (m_selectedSection == DashboardSection::About) {
        auto* about = new AboutContent(m_isSidebarVisible, AboutContent::Platform::system(), this);
        connect(about, &AboutContent::sidebarToggleRequested, this, &DashboardScreen::_toggleSidebar);
        m_sectionSidebar = [about](bool visible) { about->setSidebarVisible(visible); };
        m_section = about;
    } else {
        auto* home = new DashboardContent(m_isSidebarVisible, this);
        connect(home, &DashboardContent::sidebarToggleRequested, this, &DashboardScreen::_toggleSidebar);
        connect(home, &DashboardContent::sectionChosen, this, &DashboardScreen::setSelectedSection);
        m_sectionSidebar = [home](bool visible) { home->setSidebarVisible(visible); };
        m_section = home;
    }
    m_layout->addWidget(m_section, 1);
    m_section->show(); // at once, not at the layout's next turn
    // The choice may have come from Home and not from the sidebar, so the sidebar is told in
    // either case. By now m_section is set, and a repeated selection of the same section would
    // return early.
    m_sidebar->setSelectedSection(m_selectedSection);
}

} // namespace tessaro
