/*
 * Turns a section into a CSV file or printed pages. Both CSV exports wrap their writing step in a
 * function and hand it to saveCsv, a detached coroutine that supplies the export service, waits
 * for the result and reports it over the owner. Printing is split in two: printedSection assembles
 * a document from the ingredient groups and the detail blocks, and openPrintPreview takes a
 * function that yields such a document and runs it whenever the preview paints.
 */
#include "app/interface/features/analyses/section_output.h"

#include "app/domain/services/csv_export_service.h"
#include "app/domain/services/settings.h"
#include "app/domain/utils/quantity_formatter.h"
#include "app/interface/widgets/status_dots.h"
#include "app/presentation/l10n/app_localizations.h"
#include "platform/core/detached_task.h"
#include "platform/core/service_registry.h"
#include "platform/widgets/save_dialog.h"
#include "platform/widgets/transient_message.h"

#include <QPointer>
#include <QPrintPreviewDialog>
#include <QPrinter>

namespace tessaro {

namespace {

// Asks for the path and writes the file with the settings' spreadsheet guard, then says how it went.
QCoro::Task<> saveCsv(QPointer<QWidget> owner, std::function<QCoro::Task<bool>(CsvExportService&)> save) {
    // The owner is held as a QPointer here and below, because the widget can be destroyed while
    // the coroutine is suspended; the pointer then reads as null instead of dangling.
    CsvExportService exports([owner](const QString& title, const QString& suggested, const QStringList& ext) {
        return platform::askSavePath(owner, title, suggested, ext);
    });
    // Off unless the setting asks for it: the file then holds the records as they are.
    if (auto& registry = platform::ServiceRegistry::instance(); registry.isRegistered<Settings>())
        exports.setSpreadsheetSafe(registry.get<Settings>().isOn(Settings::Key::CsvSpreadsheetSafe));
    const auto& l = AppLocalizations::of();
    QString outcome;
    try {
        // Both the service and the save function live in this coroutine's frame, so what the
        // function captured, such as the shared month data, stays alive until the write has
        // finished.
        auto saving = save(exports);
        // False from the task counts as cancelled, not as a failure; failures arrive as
        // platform::Error and are reported with their text.
        outcome = co_await std::move(saving) ? l.exportCompleted() : l.exportCancelled();
    } catch (const platform::Error& error) {
        outcome = l.exportFailed(error.toString());
    }
    // Checked after the wait: with the owner gone there is nowhere to show the message, and the
    // outcome is dropped.
    if (owner)
        platform::showTransientMessage(owner, outcome);
}

} // namespace

void exportMonthCsv(QWidget* owner, MonthAnalysis analysis, std::shared_ptr<const MonthData> data, int year,
                    int month, std::optional<QDateTime> cachedAt) {
    platform::detach(
        saveCsv(QPointer<QWidget>(owner),
                [analysis, data = std::move(data), year, month, cachedAt](CsvExportService& exports) {
                    // The service takes the month before the year, the reverse of this function's
                    // own parameters; both are ints, so the compiler would not notice a swap.
                    return exports.exportMonth(analysis, *data, month, year, cachedAt);
                }),
        QStringLiteral("Exporting the month to CSV"));
}

void exportCsv(QWidget* owner, std::function<void(CsvWriter&)> records, QString fileName) {
    platform::detach(
        saveCsv(QPointer<QWidget>(owner),
                [records = std::move(records), fileName = std::move(fileName)](CsvExportService& exports) {
                    return exports._saveToFile(CsvProducer(records), fileName);
                }),
        QStringLiteral("Exporting to CSV"));
}

platform::PrintedDocument printedSection(const QString& title, const QList<IngredientGroup>& groups,
                                         const std::optional<QDateTime>& savedAt,
                                         QList<platform::PrintBlock> detail) {
    const auto& l = AppLocalizations::of();
    platform::PrintedDocument document;
    document.title = title;
    document.pageText = [&l](int page, int pages) { return l.printPageOf(page, pages); };
    // The first block holds the month's table. Its lines stay empty for fresh figures and carry
    // one notice when savedAt is set.
    platform::PrintBlock ingredients{l.ingredients(), {}, {}};
    if (savedAt)
        ingredients.lines.append(l.offlineFiguresFrom(*savedAt));
    ingredients.table.append(
        platform::PrintRow{{l.ingredient()}, {l.quantity()}, {l.visits()}, {l.status()}});
    for (const IngredientGroup& group : groups) {
        // A category row fills only the name and total columns; the empty cells keep it at the
        // four columns of the heading row.
        ingredients.table.append(
            platform::PrintRow{{group.displayName, true}, {groupTotalText(group), true}, {}, {}});
        for (const IngredientEntry& entry : group.entries) {
            // The colour that comes with the name is used again for the status word, so both cells
            // of a row match.
            const platform::PrintCell name = printedWithStatus(entry.itemName, entry.status);
            ingredients.table.append(
                platform::PrintRow{{QStringLiteral("    ") + name.text, false, name.colour},
                                   {formatQuantityString(entry.figures.unit, entry.figures.quantity)},
                                   {QString::number(entry.figures.visitCount)},
                                   {l.statusWord(entry.status), false, name.colour}});
        }
    }
    document.blocks.append(ingredients);
    // Appends each block of the list, so an empty detail leaves a document with the ingredients
    // alone.
    document.blocks.append(detail);
    return document;
}

void openPrintPreview(QWidget* owner, const QString& title,
                      std::function<platform::PrintedDocument()> pages) {
    // The preview shows the pages as they will come out; its print button opens the print dialog,
    // where a printer or a PDF file is chosen.
    auto* preview = new QPrintPreviewDialog(owner);
    preview->setObjectName(QStringLiteral("printPreview"));
    // open() below returns at once, so the dialog lives on the heap and deletes itself when
    // closed.
    preview->setAttribute(Qt::WA_DeleteOnClose);
    preview->setWindowTitle(AppLocalizations::of().printSection());
    preview->printer()->setDocName(title);
    // The signal can come more than once for one preview, for instance after a change of page
    // layout. The function must therefore be repeatable, and what it captured must stay valid as
    // long as the dialog is open.
    QObject::connect(
        preview, &QPrintPreviewDialog::paintRequested, preview,
        [pages = std::move(pages)](QPrinter* printer) { platform::printDocument(*printer, pages()); });
    preview->resize(900, 700);
    preview->open();
}

} // namespace tessaro
