#pragma once

#include <QColor>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QPagedPaintDevice;

namespace platform {

struct PrintCell {
    PrintCell(QString cellText = {}, bool isBold = false, std::optional<QColor> cellColour = std::nullopt)
        : text(std::move(cellText)), bold(isBold), colour(std::move(cellColour)) {}
    QString text;
    bool bold = false;
    std::optional<QColor> colour;
};

using PrintRow = QList<PrintCell>;

// A part of a printed document: a bold heading, lines of text, then a table whose first row is its
// header, printed again at the top of each page the table continues on.
struct PrintBlock {
    QString heading;
    QStringList lines;
    QList<PrintRow> table;
    int labelColumns = 1; // the first columns hold words, aligned left; the others figures, right
};

struct PrintedDocument {
    QString title; // at the top of every page
    std::function<QString(int page, int pages)> pageText;
    QList<PrintBlock> blocks;
};

// Lays the document out on the device's pages, as many as it needs: the title and the page
// number on each, rows never split, a table too wide for the page set in a smaller type (down to
// two thirds) and its texts cut beyond that. The number of pages printed.
int printDocument(QPagedPaintDevice& device, const PrintedDocument& document);

} // namespace platform
