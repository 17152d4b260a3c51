#include "scroll_page.h"

#include <QBoxLayout>
#include <QScrollArea>

namespace platform {

QWidget* addScrollPage(QBoxLayout* layout, QWidget* parent) {
    auto* scroll = new QScrollArea(parent);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* page = new QWidget(scroll);
    scroll->setWidget(page);
    layout->addWidget(scroll, 1);
    return page;
}

} // namespace platform
