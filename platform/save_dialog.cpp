/*
 * Asks the user where to save a file and returns the chosen path, or nothing when the dialog is
 * cancelled.
 */
#include "save_dialog.h"

#include <QFileDialog>
#include <QFileInfo>

namespace platform {

QCoro::Task<std::optional<QString>> askSavePath(QWidget* parent, QString title, QString suggestedName,
                                                QStringList extensions) {
    QStringList patterns;
    for (const QString& extension : extensions)
        patterns << QStringLiteral("*.") + extension;
    // For csv and txt the filter reads "CSV/TXT (*.csv *.txt)".
    const QString filter = QStringLiteral("%1 (%2)").arg(extensions.join(QLatin1Char('/')).toUpper(),
                                                         patterns.join(QLatin1Char(' ')));
    // The dialog is modal and runs its own loop; this coroutine completes when it closes.
    QString path = QFileDialog::getSaveFileName(parent, title, suggestedName, filter);
    if (path.isEmpty())
        co_return std::nullopt;
    // A name typed without a suffix gets the first extension: "report" becomes "report.csv", while
    // "report.txt" stays as typed.
    if (!extensions.isEmpty() && QFileInfo(path).suffix().isEmpty())
        path += QLatin1Char('.') + extensions.first();
    co_return path;
}

} // namespace platform
