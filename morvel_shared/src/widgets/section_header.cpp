/*
 * Lays out a menu button and a title in one row and keeps them in step with the sidebar, the
 * language and the width. The full title stays in m_title while the label holds only what fits, so
 * each new title or resize cuts afresh from the full text. A click only emits a signal; the button
 * hides or shows through setSidebarVisible().
 */
#include "section_header.h"

#include "morvel_shared/src/l10n/app_shared_localizations.h"
#include "platform/core/language.h"
#include "platform/widgets/material_symbols.h"
#include "platform/widgets/plain_text.h"
#include "platform/widgets/symbol_icon.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>

namespace morvel {

SectionHeader::SectionHeader(bool isSidebarVisible, QWidget* parent)
    : QWidget(parent), m_menu(platform::symbolButton(platform::symbols::menu, 24, this)),
      m_titleLabel(new platform::PlainLabel(this)) {
    m_menu->setObjectName(QStringLiteral("showMenuButton"));
    connect(m_menu, &QToolButton::clicked, this, &SectionHeader::sidebarToggleRequested);
    m_titleLabel->setObjectName(QStringLiteral("sectionTitle"));
    QFont font = m_titleLabel->font();
    font.setPixelSize(24); // the small headline
    m_titleLabel->setFont(font);
    // An explicit minimum replaces the label's minimum size hint in the layout, so a long title
    // can shrink to 40 pixels.
    m_titleLabel->setMinimumWidth(40);

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    row->addWidget(m_menu);
    row->addWidget(m_titleLabel, 1);
    setSidebarVisible(isSidebarVisible);
    retranslate();
    connect(&platform::LanguageSelection::instance(), &platform::LanguageSelection::changed, this,
            &SectionHeader::retranslate);
}

void SectionHeader::setTitle(const QString& title) {
    m_title = title;
    elide();
}

void SectionHeader::setSidebarVisible(bool visible) {
    m_menu->setVisible(!visible);
}

void SectionHeader::retranslate() {
    m_menu->setToolTip(AppSharedLocalizations::of().showMenu());
    m_menu->setAccessibleName(AppSharedLocalizations::of().showMenu());
}

void SectionHeader::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    elide();
}

void SectionHeader::elide() {
    const int width = m_titleLabel->width();
    m_titleLabel->setText(
        width > 0 ? QFontMetrics(m_titleLabel->font()).elidedText(m_title, Qt::ElideRight, width) : m_title);
    // The label's text differs from the title only when it was cut, and only then does a tooltip
    // give the whole.
    m_titleLabel->setToolTip(m_titleLabel->text() == m_title ? QString() : platform::plainToolTip(m_title));
}

} // namespace morvel
