/*
 * Plays the user against the real save dialog, which holds control in its own event loop. Each
 * test starts a repeating timer first, then a coroutine that asks for a path; the timer's callback
 * finds the visible dialogs among the top-level widgets and acts on them. The test waits up to ten
 * seconds for the task, stops the timer, and checks both the answer and what is on disk.
 */
#include "app/domain/services/csv_export_service.h"
#include "platform/widgets/save_dialog.h"
#include "tests/support/wait.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// The first file dialog shown, once it is.
QFileDialog* shownDialog() {
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* dialog = qobject_cast<QFileDialog*>(widget); dialog && dialog->isVisible())
            return dialog;
    // Null serves two purposes: the timers read it as "not open yet", and the first test ends by
    // expecting it as proof that the dialog has gone.
    return nullptr;
}

TEST(SaveDialog, TheAskingWidgetGoingWhileTheDialogIsOpenCancelsAndWritesNothing) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString before = QDir::currentPath();
    // A file written under a relative name would land in this empty folder, where the last check
    // would see it.
    QDir::setCurrent(folder.path());

    // On the heap because the timer's callback deletes it. The QPointer then turns null, which
    // keeps later ticks from deleting it again.
    auto* asker = new QWidget;
    asker->show();
    QPointer<QWidget> watched(asker);
    tessaro::CsvExportService exports(
        [asker](const QString& title, const QString& suggested, const QStringList& extensions) {
            return platform::askSavePath(asker, title, suggested, extensions);
        });

    // The dialog runs its own loop: the asker goes from inside it, once the dialog is up.
    bool dialogSeen = false;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (!shownDialog() || !watched)
            return;
        dialogSeen = true;
        delete watched.data();
    });
    poll.start(5);

    // Starts empty, so the comparison with false also fails if the coroutine never stored an
    // answer.
    std::optional<bool> saved;
    auto exporting = [&]() -> QCoro::Task<> {
        saved = co_await exports._saveToFile(QByteArray("a,b\r\n"), QStringLiteral("consumption_2025-03"));
    };
    auto task = exporting();
    ASSERT_TRUE(waitUntil([&] { return task.isReady(); }, 10000));
    poll.stop();
    QDir::setCurrent(before);

    EXPECT_TRUE(dialogSeen);
    EXPECT_TRUE(watched.isNull());
    EXPECT_EQ(saved, false);
    EXPECT_EQ(shownDialog(), nullptr);
    EXPECT_TRUE(QDir(folder.path()).isEmpty());
}

} // namespace

namespace {

// A name typed without ".csv" is asked about as the file that will be written: with report.csv
// there, the dialog asks before replacing it, and saying no replaces nothing.
TEST(SaveDialog, ANameWithoutTheExtensionIsAskedAboutAsTheRealFile) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString existing = folder.filePath(QStringLiteral("report.csv"));
    {
        QFile file(existing);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("kept");
    }
    QWidget asker;
    asker.show();

    bool asked = false;
    QTimer poll;
    // The question box is looked for first: the file dialog stays visible beneath it, and handling
    // that first would accept again instead of answering.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (auto* box = qobject_cast<QMessageBox*>(widget); box && box->isVisible()) {
                asked = true;
                box->button(QMessageBox::No) ? box->button(QMessageBox::No)->click() : box->reject();
                return;
            }
        }
        QFileDialog* dialog = shownDialog();
        if (!dialog)
            return;
        // Saying no returns to the open file dialog, so it is rejected to let the task finish.
        if (asked) {
            dialog->reject();
            return;
        }
        dialog->setDirectory(folder.path());
        dialog->selectFile(QStringLiteral("report"));
        // Queued so that this callback returns first: accept can open the question in a nested
        // loop, and the timer must tick again to answer it.
        QMetaObject::invokeMethod(dialog, "accept", Qt::QueuedConnection);
    });
    poll.start(20);
    // The outer optional says the coroutine finished, the inner one holds the path. A cancelled
    // dialog gives an outer value with nothing inside.
    std::optional<std::optional<QString>> chosen;
    auto asking = [&]() -> QCoro::Task<> {
        auto path = platform::askSavePath(&asker, QStringLiteral("Export"), QStringLiteral("x.csv"),
                                          QStringList{QStringLiteral("csv")});
        chosen = co_await std::move(path);
    };
    auto task = asking();
    ASSERT_TRUE(waitUntil([&] { return task.isReady(); }, 10000));
    poll.stop();
    EXPECT_TRUE(asked);
    ASSERT_TRUE(chosen.has_value());
    EXPECT_FALSE(chosen->has_value());
    QFile file(existing);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("kept"));
}

} // namespace
