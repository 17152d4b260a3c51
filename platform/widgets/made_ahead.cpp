#include "platform/widgets/made_ahead.h"

#include "platform/widgets/glyphs.h"

#include <QTimer>
#include <QWidget>

namespace platform {

MadeAhead::MadeAhead(std::function<bool()> makeNext, std::function<const QWidget*()> root, QObject* parent)
    : QObject(parent), m_makeNext(std::move(makeNext)), m_root(std::move(root)), m_timer(new QTimer(this)) {
    m_timer->setInterval(0);
    connect(m_timer, &QTimer::timeout, this, &MadeAhead::step);
}

void MadeAhead::start() {
    if (!m_whole || !m_fontsListed || !m_unwarmed.isEmpty())
        m_timer->start();
}

void MadeAhead::finish() {
    while (!m_whole)
        makeOne();
    start(); // for the fonts
}

void MadeAhead::reset() {
    m_timer->stop();
    m_whole = false;
    m_fontsListed = false;
    m_unwarmed.clear();
}

void MadeAhead::makeOne() {
    m_whole = !m_makeNext();
}

void MadeAhead::step() {
    if (!m_whole) {
        makeOne();
        return;
    }
    if (!m_fontsListed) {
        m_fontsListed = true;
        if (const QWidget* root = m_root())
            m_unwarmed = unwarmedFonts(root);
    } else if (!m_unwarmed.isEmpty()) {
        warmFont(m_unwarmed.takeFirst());
    }
    if (m_fontsListed && m_unwarmed.isEmpty())
        m_timer->stop();
}

} // namespace platform
