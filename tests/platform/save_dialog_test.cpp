#include "app/domain/services/csv_export_service.h"
#include "platform/widgets/save_dialog.h"
#include "tests/support/wait.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QPointer>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// The first file dialog shown, once it is.
QFileDialog* shownDialog() {
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* dialog = qobject_cast<QFileDialog*>(widget); dialog && dialog->isVisible())
            return dialog;
    return nullptr;
}

TEST(SaveDialog, TheAskingWidgetGoingWhileTheDialogIsOpenCancelsAndWritesNothing) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString before = QDir::currentPath();
    QDir::setCurrent(folder.path());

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
