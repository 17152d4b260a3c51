#pragma once

#include <QFont>
#include <QList>
#include <QObject>

#include <functional>

class QTimer;
class QWidget;

namespace platform {

// Widgets a screen will show, made ahead out of sight a part per turn of the event loop, then the
// fonts they paint with drawn once unseen, one a turn. Made whole in the frame that shows them,
// they would hold that frame up (every widget made and polished at once), and so would their
// fonts' first use. Defended by section_bench's "trends" (first opening) and "online" lines.
class MadeAhead : public QObject {
    Q_OBJECT
public:
    // `makeNext` makes the next part and says whether one is left; `root` is what the parts make
    // (for its fonts), none before the first part.
    MadeAhead(std::function<bool()> makeNext, std::function<const QWidget*()> root, QObject* parent);

    // At the coming turns of the event loop, until whole and warm.
    void start();
    // The parts not made yet, at once: they are wanted now. Their fonts still warm later.
    void finish();
    // What was made is gone: the next start begins again with the first part.
    void reset();
    bool isWhole() const { return m_whole; }

private:
    void makeOne();
    void step();

    std::function<bool()> m_makeNext;
    std::function<const QWidget*()> m_root;
    // A zero timer fires once per turn, after what is waiting, paints included.
    QTimer* m_timer;
    bool m_whole = false;
    bool m_fontsListed = false;
    QList<QFont> m_unwarmed;
};

} // namespace platform
