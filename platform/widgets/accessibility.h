#pragma once

class QWidget;

namespace platform {

// Teaches assistive technology (a screen reader, the desktop's accessibility bus) our own
// widgets: a ClickableFrame is a button, and a decorative widget (a symbol beside a text that
// says the same) is left out. Called by those widgets themselves; calling it again does nothing.
void installAccessibility();

// Marks a widget as decoration: hidden from assistive technology with everything inside it.
void setDecorative(QWidget* widget, bool decorative = true);
bool isDecorative(const QWidget* widget);

} // namespace platform
