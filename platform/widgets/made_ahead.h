#pragma once

#include <QFont>
#include <QList>
#include <QObject>

#include <functional>

class QTimer;
class QWidget;

namespace platform {

// Widgets a screen will show, made ahead out of sight a part per turn of the event loop, then, if
// asked, the fonts they paint with drawn once unseen, one a turn. Made whole in the frame that
// shows them, they would hold that frame up (every widget made and polished at once), and so
// would their fonts' first use. Defended by section_bench's "trends" (first opening) and
// "online" lines.
class MadeAhead : public QObject {
    Q_OBJECT
public:
    // `makeNext` makes the next part and says whether one is left; `root` is what the parts make,
    // whose fonts are warmed once it is whole (none: no fonts are warmed).
    MadeAhead(std::function<bool()> makeNext, std::function<const QWidget*()> root, QObject* parent);

    // At the coming turns of the event loop, until whole and warm.
    void start();
    // The parts not made yet, at once: they are wanted now. Their fonts still warm later.
    void finish();
    // What was made is gone: the next start begins again with the first part.
    void reset();
    bool isWhole() const { return m_whole; }

signals:
    // The last part is made.
    void madeWhole();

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

// The fonts a widget tree paints with that no screen of this run has drawn yet: each widget's
// font in the weights and the smaller size its painted figures use.
QList<QFont> unwarmedFonts(const QWidget* root);
// Finds the font and draws its letters, figures and signs once, unseen, so that a first paint
// that uses it does not pay for that within its frame. One per turn of the event loop.
void warmFont(const QFont& font);

// Lays a hidden widget out, polishes it and paints it once into a scratch picture: its first
// showing then finds its style, its fonts and its layout done. Defended by section_bench's
// "drill-down" line (the first week opened).
void paintUnseen(QWidget* widget);

} // namespace platform
