#pragma once

class QBoxLayout;
class QWidget;

namespace platform {

// Adds to the layout a frameless area that scrolls vertically only, taking the remaining height,
// and returns its page, which is as wide as the area.
QWidget* addScrollPage(QBoxLayout* layout, QWidget* parent);

} // namespace platform
