#pragma once

#include "platform/widgets/clickable_frame.h"
#include <QColor>

class QLabel;

namespace tessaro {

// A card of the home section that opens an analysis section: its symbol on a tinted square in
// the card's colour family, a bold title and a grey subtitle. A click anywhere on it opens.
class QuickNavCard : public platform::ClickableFrame {
    Q_OBJECT
public:
    static constexpr int kWidth = 240;

    QuickNavCard(char16_t symbol, const QColor& colour, QWidget* parent = nullptr);
    void setTexts(const QString& title, const QString& subtitle);

protected:
    void changeEvent(QEvent* event) override;

private:
    void applyColours();
    QLabel* m_title;
    QLabel* m_subtitle;
};

} // namespace tessaro
