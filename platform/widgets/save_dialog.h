#pragma once

#include <QCoroTask>
#include <QString>
#include <QStringList>

#include <optional>

class QWidget;

namespace platform {

// The platform's save-file dialog: the chosen path, or nothing when the user cancelled. The path
// gets the first allowed extension when the user typed none.
QCoro::Task<std::optional<QString>> askSavePath(QWidget* parent, QString title, QString suggestedName,
                                                QStringList extensions);

} // namespace platform
