#include "app/interface/features/analyses/section_toolbar.h"

#include "app/interface/l10n/app_localizations.h"
#include "morvel_shared/src/widgets/section_header.h"
#include "platform/core/detached_task.h"
#include "platform/core/language.h"
#include "platform/core/preference_store.h"
#include "platform/core/service_registry.h"
#include "platform/widgets/material_symbols.h"
#include "platform/widgets/symbol_icon.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QPointer>
#include <QShortcut>
#include <QSignalBlocker>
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
    for (QWidget* control : std::initializer_list<QWidget*>{m_compare, m_print, m_download, m_refresh})
        row->addWidget(control);

    connect(m_header, &morvel::SectionHeader::sidebarToggleRequested, this,
            &SectionToolbar::sidebarToggleRequested);
    connect(m_print, &QToolButton::clicked, this, &SectionToolbar::printRequested);
    connect(m_download, &QToolButton::clicked, this, &SectionToolbar::downloadRequested);
    connect(m_refresh, &QToolButton::clicked, this, &SectionToolbar::refreshRequested);
    // Anywhere in the section, while there is something to print.
    auto* printShortcut = new QShortcut(QKeySequence::Print, parent ? parent : this);
    printShortcut->setContext(Qt::WidgetWithChildrenShortcut);
    connect(printShortcut, &QShortcut::activated, this, [this] {
        if (m_print->isEnabled())
            emit printRequested();
    });
    connect(m_compare, &QCheckBox::toggled, this, [this](bool on) {
        emit compareChanged(on);
        auto& registry = platform::ServiceRegistry::instance();
        if (registry.isRegistered<platform::PreferenceStore>())
            platform::detach(registry.get<platform::PreferenceStore>().setInt(kCompareKey, on ? 1 : 0),
                             QStringLiteral("Saving the month comparison choice"));
    });
    retranslate();
    connect(&platform::LanguageSelection::instance(), &platform::LanguageSelection::changed, this,
            &SectionToolbar::retranslate);
    platform::detach(readComparePreference(), QStringLiteral("Reading the month comparison choice"));
}

void SectionToolbar::setSidebarVisible(bool visible) {
    m_header->setSidebarVisible(visible);
}

void SectionToolbar::setTitle(const QString& title) {
    m_header->setTitle(title);
}

void SectionToolbar::setActions(bool canPrint, bool canDownload) {
    m_print->setEnabled(canPrint);
    m_download->setEnabled(canDownload);
}

void SectionToolbar::hideComparison() {
    m_compare->hide();
}

bool SectionToolbar::isComparing() const {
    return m_compare->isChecked();
}

QCoro::Task<> SectionToolbar::readComparePreference() {
    QPointer<SectionToolbar> self(this);
    auto& registry = platform::ServiceRegistry::instance();
    if (!registry.isRegistered<platform::PreferenceStore>())
        co_return;
    auto reading = registry.get<platform::PreferenceStore>().getInt(kCompareKey);
    const std::optional<qint64> stored = co_await std::move(reading);
    if (!self || stored.value_or(0) != 1)
        co_return;
    {
        const QSignalBlocker quiet(m_compare); // the choice read back is not saved again
        m_compare->setChecked(true);
    }
    emit compareChanged(true);
}

void SectionToolbar::retranslate() {
    const auto& l = AppLocalizations::of();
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
