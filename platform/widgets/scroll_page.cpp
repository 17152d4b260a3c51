#include "platform/widgets/scroll_page.h"

#include <QBoxLayout>
#include <QScrollArea>

namespace platform {

QWidget* addScrollPage(QBoxLayout* layout, QWidget* parent) {
    auto* scroll = new QScrollArea(parent);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // No stop of Tab of its own: the controls on the page take the focus, and the page scrolls to
    // show the one that has it.
    scroll->setFocusPolicy(Qt::NoFocus);
    auto* page = new QWidget(scroll);
    scroll->setWidget(page);
    layout->addWidget(scroll, 1);
    return page;
}

} // namespace platform
