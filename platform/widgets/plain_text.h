#pragma once

#include <QLabel>

namespace platform {

// A label that shows its text as it stands. Qt's labels guess rich text from anything that looks
// like markup, and much of what we show comes from a server: a name "<img src=/dev/zero>" would
// be laid out as an image read from that file.
class PlainLabel : public QLabel {
    Q_OBJECT
public:
    explicit PlainLabel(QWidget* parent = nullptr);
    // The format is set before the text, so markup is never parsed, not even once.
    explicit PlainLabel(const QString& text, QWidget* parent = nullptr);
};

// Plain text over as many lines as it needs, broken between words where it can and anywhere
// where it cannot (a server's message may be one long token): it grows to its text and never
// cuts it.
class WrappedLabel : public PlainLabel {
    Q_OBJECT
public:
    explicit WrappedLabel(const QString& text, QWidget* parent = nullptr);
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int layoutHeight(int width, class QPainter* painter) const;
};

// A tooltip that shows its text literally: tooltips guess rich text too, so one that looks like
// markup is escaped (line breaks kept); any other is left as it is.
QString plainToolTip(const QString& text);

} // namespace platform
