#pragma once

#include <QColor>
#include <QIcon>

#include <optional>

class QToolButton;
class QWidget;

namespace platform {

// A symbol of the Material icon font as an icon, drawn sharp at whatever size it is shown. In a
// colour of its own, or else the text colour of the application's palette when it is painted
// (so it follows a theme change); faded when disabled.
QIcon symbolIcon(char16_t codePoint, std::optional<QColor> colour = std::nullopt);

// An icon-only button showing a symbol at a pixel size. It shows no text: give it an accessible
// name and a tooltip that say what it does.
QToolButton* symbolButton(char16_t codePoint, int pixelSize, QWidget* parent,
                          std::optional<QColor> colour = std::nullopt);

} // namespace platform
