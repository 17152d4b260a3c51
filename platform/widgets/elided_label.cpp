#include "platform/widgets/elided_label.h"

#include "platform/core/errors.h"

namespace platform {

ElidedLabel::ElidedLabel(QWidget* parent) : PlainLabel(parent) {
    // As wide as the whole text when there is room, down to the ellipsis alone when not.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
}

void ElidedLabel::setFullText(const QString& text) {
    // Measuring and eliding megabytes of a server's text would hold the window.
    m_fullText = shortened(text, kShownNameChars);
    setToolTip(plainToolTip(m_fullText));
    setAccessibleName(m_fullText);
    elide();
}

QSize ElidedLabel::minimumSizeHint() const {
    return {fontMetrics().horizontalAdvance(QChar(0x2026)) + 2, PlainLabel::minimumSizeHint().height()};
}

QSize ElidedLabel::sizeHint() const {
    return {fontMetrics().horizontalAdvance(m_fullText) + 2, PlainLabel::sizeHint().height()};
}

void ElidedLabel::resizeEvent(QResizeEvent* event) {
    PlainLabel::resizeEvent(event);
    elide();
}

void ElidedLabel::elide() {
    const int room = contentsRect().width() - 2 * margin() - indent();
    setText(fontMetrics().elidedText(m_fullText, Qt::ElideRight, std::max(0, room)));
}

} // namespace platform
