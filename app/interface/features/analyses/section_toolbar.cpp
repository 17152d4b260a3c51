/*
 * Builds the row of controls above a section and turns clicks, the print shortcut and the
 * comparison switch into signals. The constructor restores the switch from the settings, if they
 * are registered, before it listens for changes, and later changes are saved back. The owning
 * section decides through setActions what can be printed or downloaded, and the texts are set
 * again at each language change.
 */
#include "app/interface/features/analyses/section_toolbar.h"

#include "app/domain/services/settings.h"
#include "app/presentation/l10n/app_localizations.h"
#include "morvel_shared/src/widgets/section_header.h"
#include "platform/core/errors.h"
#include "platform/core/language.h"
#include "platform/core/logger.h"
#include "platform/core/service_registry.h"
#include "platform/widgets/material_symbols.h"
#include "platform/widgets/symbol_icon.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QShortcut>
#include <QToolButton>

namespace tessaro {

SectionToolbar::SectionToolbar(bool isSidebarVisible, QWidget* parent)
    : QWidget(parent), m_header(new morvel::SectionHeader(isSidebarVisible, this)),
      m_compare(new QCheckBox(this)), m_print(platform::symbolButton(platform::symbols::print, 24, this)),
      m_download(platform::symbolButton(platform::symbols::fileDownload, 24, this)),
      m_refresh(platform::symbolButton(platform::symbols::refresh, 24, this)) {
    m_compare->setObjectName(QStringLiteral("compareMonthSwitch"));
    m_print->setObjectName(QStringLiteral("printButton"));
    m_download->setObjectName(QStringLiteral("downloadCsvButton"));
    m_refresh->setObjectName(QStringLiteral("refreshButton"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(m_header, 1);
    // The order of this list is the order on screen; the header's stretch of 1 pushes these
    // controls to the far end.
    for (QWidget* control : std::initializer_list<QWidget*>{m_compare, m_print, m_download, m_refresh})
        row->addWidget(control);

    connect(m_header, &morvel::SectionHeader::sidebarToggleRequested, this,
            &SectionToolbar::sidebarToggleRequested);
    connect(m_print, &QToolButton::clicked, this, &SectionToolbar::printRequested);
    connect(m_download, &QToolButton::clicked, this, &SectionToolbar::downloadRequested);
    connect(m_refresh, &QToolButton::clicked, this, &SectionToolbar::refreshRequested);
    // Anywhere in the section, while there is something to print.
    auto* printShortcut = new QShortcut(QKeySequence::Print, parent ? parent : this);
    // The shortcut belongs to the parent, so it works while the focus is on the parent or one of
    // its descendants, not just inside the toolbar.
    printShortcut->setContext(Qt::WidgetWithChildrenShortcut);
    connect(printShortcut, &QShortcut::activated, this, [this] {
        // The shortcut does not pass through the button, so a disabled button has to be honoured
        // here by hand.
        if (m_print->isEnabled())
            emit printRequested();
    });
    auto& registry = platform::ServiceRegistry::instance();
    Settings* settings = registry.isRegistered<Settings>() ? &registry.get<Settings>() : nullptr;
    // Set before the connection below, so restoring the choice neither emits compareChanged nor
    // writes the setting back.
    if (settings)
        m_compare->setChecked(settings->isOn(Settings::Key::ComparePreviousMonth));
    // The lambda keeps the plain settings pointer, so the registered settings must outlive this
    // toolbar.
    connect(m_compare, &QCheckBox::toggled, this, [this, settings](bool on) {
        // Emitted before saving, so the section follows the switch even when the setting cannot be
        // stored.
        emit compareChanged(on);
        if (!settings)
            return;
        try {
            settings->setOn(Settings::Key::ComparePreviousMonth, on);
        } catch (const platform::Error& error) {
            // The switch works for this session all the same.
            platform::logLine(QStringLiteral("Saving the month comparison choice: ") + error.toString());
        }
    });
    // The constructor sets no texts itself; this first call supplies them.
    retranslate();
    connect(&platform::LanguageSelection::instance(), &platform::LanguageSelection::changed, this,
            &SectionToolbar::retranslate);
}

void SectionToolbar::setSidebarVisible(bool visible) {
    m_header->setSidebarVisible(visible);
}

void SectionToolbar::setTitle(const QString& title) {
    m_header->setTitle(title);
}

// Disabling print also silences the shortcut, which looks at the button's state.
void SectionToolbar::setActions(bool canPrint, bool canDownload) {
    m_print->setEnabled(canPrint);
    m_download->setEnabled(canDownload);
}

// Only hides the switch: isComparing still answers with its checked state, which may have been
// restored as on.
void SectionToolbar::hideComparison() {
    m_compare->hide();
}

bool SectionToolbar::isComparing() const {
    return m_compare->isChecked();
}

void SectionToolbar::retranslate() {
    const auto& l = AppLocalizations::of();
    // Adds the key combination in the platform's own notation, for example " (Ctrl+P)"; the
    // accessible name below leaves it out.
    m_print->setToolTip(l.printSection() + QStringLiteral(" (") +
                        QKeySequence(QKeySequence::Print).toString(QKeySequence::NativeText) + u')');
    m_print->setAccessibleName(l.printSection());
    m_download->setToolTip(l.downloadCsv());
    m_download->setAccessibleName(l.downloadCsv());
    m_refresh->setToolTip(l.refresh());
    m_refresh->setAccessibleName(l.refresh());
    m_compare->setText(l.comparePreviousMonth());
}

} // namespace tessaro
