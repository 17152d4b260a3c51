#include "platform/widgets/save_dialog.h"

#include <QFileDialog>
#include <QPointer>

namespace platform {

QCoro::Task<std::optional<QString>> askSavePath(QWidget* parent, QString title, QString suggestedName,
                                                QStringList extensions) {
    QStringList patterns;
    for (const QString& extension : extensions)
        patterns << QStringLiteral("*.") + extension;
    const QString filter = QStringLiteral("%1 (%2)").arg(extensions.join(QLatin1Char('/')).toUpper(),
                                                         patterns.join(QLatin1Char(' ')));
    // The dialog is modal and runs its own loop; this coroutine completes when it closes. It lives
    // on the heap as the asking widget's child: should that widget go while the dialog is open, it
    // takes the dialog along, the loop ends, and the answer is "cancelled" (a dialog on the stack
    // would be deleted twice).
    QPointer<QFileDialog> dialog = new QFileDialog(parent, title, suggestedName, filter);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    // The dialog adds the extension to a name typed without one before it asks whether to
    // replace a file, so the question is about the file that will be written.
    if (!extensions.isEmpty())
        dialog->setDefaultSuffix(extensions.first());
    const int answer = dialog->exec();
    if (!dialog)
        co_return std::nullopt;
    const QStringList chosen = dialog->selectedFiles();
    delete dialog;
    if (answer != QDialog::Accepted || chosen.isEmpty() || chosen.first().isEmpty())
        co_return std::nullopt;
    co_return chosen.first();
}

} // namespace platform
