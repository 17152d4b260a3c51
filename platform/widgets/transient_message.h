#pragma once

#include <QString>

#include <chrono>

class QWidget;

namespace platform {

// A short confirmation at the bottom of the requester's window, for a while. It is shown only
// when the requester is still on screen, so the answer to an action of a screen that is gone
// says nothing. A newer message replaces the one shown.
void showTransientMessage(QWidget* requester, const QString& text,
                          std::chrono::milliseconds duration = std::chrono::seconds(2));

} // namespace platform
