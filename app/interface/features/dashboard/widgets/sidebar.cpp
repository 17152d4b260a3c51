/*
 * Builds the side panel and works as a relay: clicks on the entries, the month's arrows, the hide
 * button and the logout entry leave as signals, while the selected section and the month come in
 * through setSelectedSection() and setMonth(). The rest refreshes by itself: texts at a language
 * change, the employee row when the session's name changes, and the style sheet at a palette
 * change. m_items ties each section to its entry and serves selection, texts and tab order alike.
 */
#include "app/interface/features/dashboard/widgets/sidebar.h"

#include "app/interface/features/auth/controllers/auth_controller.h"
#include "app/interface/features/dashboard/widgets/month_selector.h"
#include "app/interface/features/dashboard/widgets/nav_item.h"
#include "app/interface/theme/app_theme.h"
#include "app/interface/widgets/analytics_symbol.h"
#include "app/presentation/l10n/app_localizations.h"
#include "platform/core/language.h"
#include "platform/core/service_registry.h"
#include "platform/widgets/material_symbols.h"
#include "platform/widgets/plain_text.h"
#include "platform/widgets/scroll_page.h"
#include "platform/widgets/symbol_icon.h"
#include "platform/widgets/symbol_label.h"

#include <QEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

namespace tessaro {

namespace {

// Gives null when no AuthController is registered, so the sidebar can be built without a session;
// both callers test for it.
AuthController* session() {
    auto& registry = platform::ServiceRegistry::instance();
    return registry.isRegistered<AuthController>() ? &registry.get<AuthController>() : nullptr;
}

} // namespace

// The employee label is created inside m_employeeRow, so the row must stay declared before it in
// the class: members are initialised in the order of their declaration.
Sidebar::Sidebar(QWidget* parent)
    : QFrame(parent), m_hide(platform::symbolButton(platform::symbols::menuOpen, 22, this,
                                                    AppTheme::colour(ColourRole::OnPanel))),
      m_subtitle(new platform::PlainLabel(this)), m_month(new MonthSelector(this)),
      m_employeeRow(new QWidget(this)), m_employeeName(new platform::PlainLabel(m_employeeRow)),
      m_logout(new NavItem(platform::symbols::logout, this)) {
    setObjectName(QStringLiteral("sidebar"));
    setFixedWidth(kWidth);

    m_hide->setObjectName(QStringLiteral("hideMenuButton"));
    connect(m_hide, &QToolButton::clicked, this, &Sidebar::hideSidebar);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 8, 12, 16);
    layout->setSpacing(4);
    layout->addWidget(m_hide, 0, Qt::AlignRight);

    auto* brand = new QHBoxLayout;
    brand->setContentsMargins(8, 0, 8, 0);
    brand->setSpacing(12);
    auto* symbol = new AnalyticsSymbol(36, this);
    QPalette white = symbol->palette();
    white.setColor(QPalette::Highlight, AppTheme::colour(ColourRole::OnPanel));
    symbol->setPalette(white);
    brand->addWidget(symbol);
    auto* names = new QVBoxLayout;
    names->setSpacing(0);
    auto* product = new platform::PlainLabel(QStringLiteral("Tessaro"), this);
    product->setObjectName(QStringLiteral("sidebarProduct"));
    QFont productFont = product->font();
    productFont.setPixelSize(22);
    productFont.setBold(true);
    product->setFont(productFont);
    m_subtitle->setObjectName(QStringLiteral("sidebarSubtitle"));
    m_subtitle->setWordWrap(true);
    names->addWidget(product);
    names->addWidget(m_subtitle);
    brand->addLayout(names, 1);
    layout->addLayout(brand);
    layout->addSpacing(24);

    // Only the section entries scroll. What joins the outer layout after them keeps its place at
    // the bottom, however low the window is.
    QWidget* entries = platform::addScrollPage(layout, this);
    entries->setObjectName(QStringLiteral("sidebarEntriesPage"));
    auto* entriesLayout = new QVBoxLayout(entries);
    entriesLayout->setContentsMargins(0, 0, 0, 0);
    entriesLayout->setSpacing(4);
    // Creates an entry, wires its click and files it in m_items, but leaves placing it in a layout
    // to the caller. The parent differs: the scrolling page for the navigation sections, the
    // sidebar itself for About.
    const auto addItem = [this](DashboardSection section, QWidget* parent) {
        auto* item = new NavItem(sectionSymbol(section), parent);
        item->setObjectName(QStringLiteral("navItem") + sectionKey(section));
        connect(item, &NavItem::clicked, this, [this, section] { emit sectionSelected(section); });
        // The map holds one entry for each section, so a section added twice would lose its first
        // entry to selection and translation. navigationSections() must therefore neither repeat a
        // section nor list About.
        m_items.insert(section, item);
        return item;
    };
    for (const DashboardSection section : navigationSections())
        entriesLayout->addWidget(addItem(section, entries));
    entriesLayout->addStretch();
    // Created here but added to the layout further down, below the month selection.
    NavItem* about = addItem(DashboardSection::About, this);

    layout->addWidget(m_month);
    connect(m_month, &MonthSelector::previousMonth, this, &Sidebar::previousMonth);
    connect(m_month, &MonthSelector::nextMonth, this, &Sidebar::nextMonth);
    layout->addSpacing(8);
    layout->addWidget(about);

    m_employeeRow->setObjectName(QStringLiteral("employeeRow"));
    auto* employee = new QHBoxLayout(m_employeeRow);
    employee->setContentsMargins(16, 8, 16, 8);
    employee->setSpacing(14);
    employee->addWidget(new platform::SymbolLabel(platform::symbols::person, 22, m_employeeRow));
    m_employeeName->setObjectName(QStringLiteral("employeeName"));
    // An explicit minimum replaces the one a label derives from its text, so a long name cannot
    // ask for more room than the fixed width leaves.
    m_employeeName->setMinimumWidth(20);
    employee->addWidget(m_employeeName, 1);
    layout->addWidget(m_employeeRow);

    m_logout->setObjectName(QStringLiteral("logoutItem"));
    connect(m_logout, &NavItem::clicked, this, &Sidebar::logoutRequested);
    layout->addWidget(m_logout);

    // The name can change while the sidebar stands, and the row then follows it.
    if (AuthController* auth = session())
        connect(&auth->employeeName, &platform::ObservableBase::changed, this, &Sidebar::showEmployee);
    // Top to bottom, as the entries are shown.
    QWidget* previous = m_hide;
    // Puts next right behind the widget chained last and then takes it as the new end, hence the
    // capture by reference. The order of the calls is the tab order.
    const auto chain = [&previous](QWidget* next) {
        setTabOrder(previous, next);
        previous = next;
    };
    // Walks navigationSections() again instead of the map, which sorts by key and not by place on
    // screen. It has to be the list used above, as value() gives null for a section without an
    // entry.
    for (const DashboardSection section : navigationSections())
        chain(m_items.value(section));
    chain(m_month->previousButton());
    chain(m_month->nextButton());
    chain(about);
    chain(m_logout);

    showEmployee();
    retranslate();
    applyColours();
    connect(&platform::LanguageSelection::instance(), &platform::LanguageSelection::changed, this,
            &Sidebar::retranslate);
}

// Visits all the entries, not just the new one, so that the former one is cleared as well. A
// section without an entry leaves none selected.
void Sidebar::setSelectedSection(DashboardSection section) {
    for (auto it = m_items.cbegin(); it != m_items.cend(); ++it)
        it.value()->setSelected(it.key() == section);
}

void Sidebar::setMonth(int year, int month, bool isCurrentMonth) {
    m_month->setMonth(year, month, isCurrentMonth);
}

void Sidebar::retranslate() {
    const auto& l = AppLocalizations::of();
    m_hide->setToolTip(l.hideMenu());
    m_hide->setAccessibleName(l.hideMenu());
    m_subtitle->setText(l.appSubtitle());
    for (auto it = m_items.cbegin(); it != m_items.cend(); ++it)
        it.value()->setText(sectionTitle(it.key(), l));
    m_logout->setText(l.logout());
}

// Shown only with a name: an empty name leaves no row and no space.
void Sidebar::showEmployee() {
    AuthController* auth = session();
    const QString name = auth ? auth->employeeName.get() : QString();
    m_employeeRow->setVisible(!name.isEmpty());
    // The tooltip carries the whole name, as the label may show it shortened.
    m_employeeName->setToolTip(platform::plainToolTip(name));
    // The panel's width less its side margins (12 + 12), the row's margins (16 + 16), the symbol
    // (22) and the gap after it (14): 250 - 24 - 32 - 22 - 14 = 158. It is calculated because the
    // label has no laid-out width yet when the constructor calls this. A change to those margins
    // or sizes must be repeated here.
    const int width = kWidth - 24 - 32 - 22 - 14;
    m_employeeName->setText(QFontMetrics(m_employeeName->font()).elidedText(name, Qt::ElideRight, width));
}

void Sidebar::changeEvent(QEvent* event) {
    QFrame::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        applyColours();
}

// The panel's content in its own colour, lighter tones of it made translucent.
void Sidebar::applyColours() {
    const QColor panel = AppTheme::colour(ColourRole::Panel);
    // m_appliedPrimary starts as an invalid colour, so the first call goes through. Later palette
    // changes that leave the panel's colour as it was end here.
    if (panel == m_appliedPrimary)
        return;
    // Stored before the sheet is set: if setStyleSheet() brings a palette change, the nested call
    // finds the colour already applied and returns.
    m_appliedPrimary = panel;
    // The alpha counts to 255: 179 is about 70 %, 77 about 30 %, 38 about 15 %, 26 about 10 % and
    // 20 about 8 %.
    const auto on = [](int alpha) { return AppTheme::css(ColourRole::OnPanel, alpha); };
    // The order of the rules matters. The hover rule and the selected rule for an entry's
    // background weigh the same, so the selected one, which stands later, keeps its tint under the
    // mouse.
    setStyleSheet(
        QStringLiteral(R"(
QFrame#sidebar { background: %1; }
QFrame#sidebar QLabel { color: %2; background: transparent; }
QFrame#sidebar QLabel#sidebarProduct { color: %3; }
QFrame#sidebar QScrollArea, QFrame#sidebar QWidget#sidebarEntriesPage { background: transparent; }
QFrame#sidebar QToolButton { color: %3; background: transparent; border: none; padding: 4px; border-radius: 16px; }
QFrame#sidebar QToolButton:hover { background: %4; }
QFrame#sidebar QToolButton:focus { border: 1px solid %3; }
QFrame#sidebar QToolButton:disabled { color: %5; }
QFrame#monthSelector { background: %4; border-radius: 8px; }
QFrame#monthSelector QLabel { color: %3; }
QFrame[navItem="true"] { background: transparent; border-radius: 8px; }
QFrame[navItem="true"]:hover { background: %6; }
QFrame[navItem="true"]:focus { border: 1px solid %3; }
QFrame[navItem="true"][selected="true"] { background: %7; }
QFrame[navItem="true"] QLabel[selected="true"] { color: %3; }
)")
            .arg(panel.name(), on(179), AppTheme::css(ColourRole::OnPanel), on(26), on(77), on(20), on(38)));
}

} // namespace tessaro
