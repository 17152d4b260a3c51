/*
 * Spreads the making of widgets and the first use of their fonts over turns of the event loop. A
 * zero timer drives step(), which makes parts until none is left, then lists the fonts, then warms
 * one per turn and stops. A process-wide set of font keys keeps separate makers from warming the
 * same font twice.
 */
#include "platform/widgets/made_ahead.h"

#include "platform/widgets/glyphs.h"

#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QSet>
#include <QTimer>
#include <QWidget>

namespace platform {

namespace {

QSet<QString>& warmedFonts() {
    static QSet<QString> warmed;
    return warmed;
}

} // namespace

MadeAhead::MadeAhead(std::function<bool()> makeNext, std::function<const QWidget*()> root, QObject* parent)
    : QObject(parent), m_makeNext(std::move(makeNext)), m_root(std::move(root)), m_timer(new QTimer(this)) {
    m_timer->setInterval(0);
    connect(m_timer, &QTimer::timeout, this, &MadeAhead::step);
}

void MadeAhead::start() {
    // Once all is made and warm, a further start leaves the timer idle.
    if (!m_whole || !m_fontsListed || !m_unwarmed.isEmpty())
        m_timer->start();
}

void MadeAhead::finish() {
    // Ends only when m_makeNext returns false, so it must do so eventually.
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
    if (m_whole)
        emit madeWhole();
}

void MadeAhead::step() {
    if (!m_whole) {
        makeOne();
        return;
    }
    if (!m_fontsListed) {
        // Set before the root is asked for, so a null root leaves nothing to warm and the timer
        // stops below.
        m_fontsListed = true;
        if (const QWidget* root = m_root())
            m_unwarmed = unwarmedFonts(root);
    } else if (!m_unwarmed.isEmpty()) {
        warmFont(m_unwarmed.takeFirst());
    }
    if (m_fontsListed && m_unwarmed.isEmpty())
        m_timer->stop();
}

QList<QFont> unwarmedFonts(const QWidget* root) {
    QList<QFont> fonts;
    QSet<QString> listed;
    const auto add = [&](const QFont& font) {
        // Skips fonts warmed earlier as well as repeats within this tree.
        if (!warmedFonts().contains(font.key()) && !listed.contains(font.key())) {
            listed.insert(font.key());
            fonts.append(font);
        }
    };
    QList<const QWidget*> widgets = root->findChildren<const QWidget*>();
    widgets.prepend(root);
    for (const QWidget* widget : widgets)
        for (const QFont::Weight weight : {QFont::Normal, QFont::Medium, QFont::DemiBold, QFont::Bold}) {
            QFont font = widget->font();
            font.setWeight(weight);
            add(font);
            // A font sized in pixels reports a point size of -1. Points shrink from 10 to 8.5,
            // pixels from 20 to 18 but not below 9.
            if (font.pointSizeF() > 0)
                font.setPointSizeF(font.pointSizeF() * 0.85);
            else
                font.setPixelSize(std::max(9, font.pixelSize() - 2));
            add(font);
        }
    return fonts;
}

void warmFont(const QFont& font) {
    // Checked again, since another list may have held the same font.
    if (warmedFonts().contains(font.key()))
        return;
    warmedFonts().insert(font.key());
    static const QString sample =
        QStringLiteral("0123456789 .,:%±≈–·+()/ abcdefghijklmnopqrstuvwxyz ABCDEFGHIJKLMNOPQRSTUVWXYZ éèàçô");
    QImage scratch(1024, 32, QImage::Format_ARGB32_Premultiplied);
    scratch.fill(Qt::transparent);
    QPainter painter(&scratch);
    painter.setFont(font);
    painter.drawText(0, 24, sample);
}

void paintUnseen(QWidget* widget) {
    // Uses the preferred size, as a hidden widget may not have been given one yet.
    QPixmap scratch(widget->sizeHint());
    widget->render(&scratch);
}

} // namespace platform
