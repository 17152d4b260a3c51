#pragma once

#include "platform/widgets/plain_text.h"

namespace platform {

// One line of text shortened with an ellipsis to the width the layout gives it; the whole text
// is its tooltip.
class ElidedLabel : public PlainLabel {
    Q_OBJECT
public:
    explicit ElidedLabel(QWidget* parent = nullptr);
    void setFullText(const QString& text);
    const QString& fullText() const { return m_fullText; }
    QSize minimumSizeHint() const override;
    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void elide();
    QString m_fullText;
};

} // namespace platform
