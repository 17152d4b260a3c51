/*
 * Keeps label text literal and lets long text wrap. One layout routine serves both measuring and
 * painting, so the height a wrapped label asks for through heightForWidth and sizeHint matches the
 * lines paintEvent later draws at that width. Tooltips get the same literal treatment by escaping
 * only text that Qt might take for markup.
 */
#include "platform/widgets/plain_text.h"

#include <QPainter>
#include <QTextDocument>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace platform {

PlainLabel::PlainLabel(QWidget* parent) : QLabel(parent) {
    setTextFormat(Qt::PlainText);
}

PlainLabel::PlainLabel(const QString& text, QWidget* parent) : PlainLabel(parent) {
    setText(text);
}

WrappedLabel::WrappedLabel(const QString& text, QWidget* parent) : PlainLabel(text, parent) {
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

// Lays the text out at the width (painting it when given a painter); returns its height.
int WrappedLabel::layoutHeight(int width, QPainter* painter) const {
    QTextOption option(alignment());
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    qreal y = 0;
    // QTextLayout does not break at a newline, so each paragraph gets a layout of its own; an
    // empty one still yields a line, which keeps blank lines tall.
    const QStringList paragraphs = text().split(QLatin1Char('\n'));
    for (const QString& paragraph : paragraphs) {
        QTextLayout layout(paragraph, font());
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(width);
            // y runs on through all paragraphs, so every layout is drawn from the same corner.
            line.setPosition(QPointF(0, y));
            y += line.height();
        }
        layout.endLayout();
        if (painter)
            layout.draw(painter, contentsRect().topLeft());
    }
    return int(std::ceil(y));
}

int WrappedLabel::heightForWidth(int width) const {
    const QMargins m = contentsMargins();
    // Margins come off before layout and go back on after: 200 wide with 10 on each side wraps at
    // 180. The floor of 1 keeps the line width positive.
    return layoutHeight(std::max(1, width - m.left() - m.right()), nullptr) + m.top() + m.bottom();
}

QSize WrappedLabel::sizeHint() const {
    // As wide as the text up to a readable measure, as tall as it then needs.
    const int width =
        std::min(fontMetrics().horizontalAdvance(text()) + 1, fontMetrics().averageCharWidth() * 60);
    return {width, heightForWidth(width)};
}

QSize WrappedLabel::minimumSizeHint() const {
    return {fontMetrics().averageCharWidth() * 8, fontMetrics().height()};
}

void WrappedLabel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setPen(palette().color(foregroundRole()));
    layoutHeight(contentsRect().width(), &painter);
}

QString plainToolTip(const QString& text) {
    if (!Qt::mightBeRichText(text))
        return text;
    return Qt::convertFromPlainText(text, Qt::WhiteSpaceNormal);
}

} // namespace platform
