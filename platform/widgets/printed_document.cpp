/*
 * Prints titled blocks of headings, lines and tables in two passes. The first flattens the blocks
 * into pieces of known height and deals them out to pages; the second paints those pages, by which
 * time the page count is known. Tables are fitted to the page width before their rows are placed,
 * and the same fitted layout is used again for painting. Widths and heights are all measured with
 * the target device's metrics, since a point size covers a different number of pixels on each
 * device.
 */
#include "platform/widgets/printed_document.h"

#include "platform/core/errors.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QHash>
#include <QPagedPaintDevice>
#include <QPainter>

#include <algorithm>

namespace platform {

namespace {

// Eliding lays the whole text out first: a server's name is cut to what can be shown before.
QString elided(const QFontMetricsF& metrics, const QString& text, double width) {
    return metrics.elidedText(shortened(text, kShownNameChars), Qt::ElideRight, width);
}

constexpr double kBodyPoints = 9.5;
constexpr double kTitlePoints = 13.0;
constexpr double kHeadingPoints = 11.0;
constexpr double kSmallestScale = 2.0 / 3.0;

QFont fontOf(double points, bool bold = false) {
    QFont font = QGuiApplication::font();
    font.setPointSizeF(points);
    font.setBold(bold);
    // No ligatures ("ff" stays two letters), so text taken from the PDF reads and searches as shown.
    font.setLetterSpacing(QFont::AbsoluteSpacing, 0.001);
    return font;
}

// One line of the flow: a heading, a text line or a table row, with what it needs to be painted.
struct Piece {
    enum class Kind { Heading, Line, Row, Gap } kind;
    const PrintBlock* block = nullptr;
    QString text;
    int row = 0;
    double height = 0;
};

// A table's columns and type, fitted to the page's width.
struct TableLayout {
    double scale = 1.0;
    QList<double> widths;
    double rowHeight = 0;
};

// Measures every cell at full size, then shrinks the type if the columns are too wide, and as a
// last resort narrows the columns, leaving paintRow to elide what no longer fits.
TableLayout fitTable(const PrintBlock& block, double pageWidth, QPaintDevice& device) {
    TableLayout layout;
    const auto measure = [&](double scale) {
        QList<double> widths;
        const QFontMetricsF plain(fontOf(kBodyPoints * scale), &device);
        const QFontMetricsF bold(fontOf(kBodyPoints * scale, true), &device);
        for (qsizetype r = 0; r < block.table.size(); ++r)
            for (qsizetype c = 0; c < block.table[r].size(); ++c) {
                const PrintRow& row = block.table[r];
                if (widths.size() <= c)
                    widths.append(0);
                // The header row is measured bold because paintRow draws it bold, whatever its
                // cells say.
                const QFontMetricsF& metrics = row[c].bold || r == 0 ? bold : plain;
                // The added line height is room for the padding of half a line that paintRow
                // leaves on each side of the text. Rows may differ in length; a column exists as
                // soon as one row reaches it.
                widths[c] =
                    std::max(widths[c], metrics.horizontalAdvance(shortened(row[c].text, kShownNameChars)) +
                                            plain.height());
            }
        return widths;
    };
    layout.widths = measure(1.0);
    double total = 0;
    for (double width : layout.widths)
        total += width;
    // With a page 720 wide, a total of 900 gives scale 0.8. A total of 1440 would give 0.5, which
    // is held at two thirds; the columns then measure about 960, and each is multiplied by 0.75
    // below. Widths are measured again rather than multiplied, as glyph widths need not scale
    // exactly with the type size.
    if (total > pageWidth) {
        layout.scale = std::max(kSmallestScale, pageWidth / total);
        layout.widths = measure(layout.scale);
        total = 0;
        for (double width : layout.widths)
            total += width;
    }
    // Still too wide: every column gives up the same share of its width.
    if (total > pageWidth)
        for (double& width : layout.widths)
            width *= pageWidth / total;
    layout.rowHeight = QFontMetricsF(fontOf(kBodyPoints * layout.scale), &device).height() * 1.6;
    return layout;
}

// One row of a table at the given height on the page: the header row shaded and bold, labels left,
// figures right, a thin line under it.
void paintRow(QPainter& painter, const PrintBlock& block, const TableLayout& table, int row, double top,
              double width) {
    const PrintRow& cells = block.table[row];
    if (row == 0)
        painter.fillRect(QRectF(0, top, width, table.rowHeight), QColor(0xEE, 0xEE, 0xEE));
    double x = 0;
    // A row shorter than the table leaves its remaining columns blank. x advances by the fitted
    // width and not by the text, which keeps the columns in line from row to row.
    for (qsizetype c = 0; c < cells.size() && c < table.widths.size(); ++c) {
        const QFont font = fontOf(kBodyPoints * table.scale, cells[c].bold || row == 0);
        const QFontMetricsF metrics(font, painter.device());
        const double pad = metrics.height() / 2;
        painter.setFont(font);
        painter.setPen(cells[c].colour.value_or(Qt::black));
        const Qt::Alignment align =
            (c < block.labelColumns ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter;
        const QRectF box(x + pad, top, table.widths[c] - 2 * pad, table.rowHeight);
        painter.drawText(box, align, elided(metrics, cells[c].text, box.width()));
        x += table.widths[c];
    }
    // A pen of width 0 is cosmetic: one device pixel, whatever the resolution.
    painter.setPen(QPen(QColor(0xE0, 0xE0, 0xE0), 0));
    painter.drawLine(QPointF(0, top + table.rowHeight), QPointF(width, top + table.rowHeight));
}

} // namespace

int printDocument(QPagedPaintDevice& device, const PrintedDocument& document) {
    // The printable area in device pixels, without the margins. Only its size is used, since
    // painting starts from its top left corner.
    const QRectF page = device.pageLayout().paintRectPixels(device.logicalDpiX());
    const double width = page.width();
    const QFontMetricsF body(fontOf(kBodyPoints), &device);
    const QFontMetricsF title(fontOf(kTitlePoints, true), &device);
    const QFontMetricsF heading(fontOf(kHeadingPoints, true), &device);
    const double titleHeight = title.height() * 2.0;
    const double footerHeight = body.height() * 2.0;
    // Height left for pieces on each page. On a page 1000 high with a title line of 20 and a body
    // line of 15, it is 1000 - 40 - 30 = 930.
    const double room = page.height() - titleHeight - footerHeight;

    // Keyed by the block's address, which holds because the document is not changed while it
    // prints.
    QHash<const PrintBlock*, TableLayout> tables;
    QList<Piece> pieces;
    for (const PrintBlock& block : document.blocks) {
        if (!block.heading.isEmpty())
            pieces.append({Piece::Kind::Heading, &block, block.heading, 0, heading.height() * 1.5});
        for (const QString& line : block.lines)
            pieces.append({Piece::Kind::Line, &block, line, 0, body.height() * 1.3});
        if (!block.table.isEmpty()) {
            tables.insert(&block, fitTable(block, width, device));
            for (int row = 0; row < block.table.size(); ++row)
                pieces.append({Piece::Kind::Row, &block, {}, row, tables[&block].rowHeight});
        }
        pieces.append({Piece::Kind::Gap, &block, {}, 0, body.height()});
    }

    // Pages first, so each can say how many there are. A row that does not fit starts a page,
    // which begins with its table's header row.
    struct Placed {
        // Points into pieces, so nothing may be appended to that list once placing has begun.
        const Piece* piece;
        double y;
        bool repeatedHeader = false;
    };
    // Starts with one empty page, so a document without blocks still prints its title.
    QList<QList<Placed>> pages{{}};
    double y = 0;
    for (qsizetype i = 0; i < pieces.size(); ++i) {
        const Piece& piece = pieces[i];
        const bool continuesTable = piece.kind == Piece::Kind::Row && piece.row > 0;
        const double headerHeight = continuesTable ? tables[piece.block].rowHeight : 0;
        // A heading, or a table's header row, stays with what follows it.
        const bool leads =
            (piece.kind == Piece::Kind::Heading || (piece.kind == Piece::Kind::Row && piece.row == 0)) &&
            i + 1 < pieces.size() && pieces[i + 1].kind != Piece::Kind::Gap;
        const double needed = piece.height + (leads ? pieces[i + 1].height : 0);
        // The test y > 0 lets a piece taller than the whole page go at its top; without it, an
        // empty page would be left before such a piece.
        if (y + needed > room && y > 0) {
            // A gap that would cross the page's end is dropped, so it never opens a page.
            if (piece.kind == Piece::Kind::Gap)
                continue;
            pages.append(QList<Placed>{});
            y = 0;
            if (continuesTable) {
                // The repeated header borrows the piece of the row that follows it; the flag makes
                // painting use row 0 instead. If row 7 starts a page, its piece is placed twice:
                // at 0 as the header, then one row height lower as itself.
                pages.last().append({&piece, y, true});
                y += headerHeight;
            }
        }
        pages.last().append({&piece, y});
        y += piece.height;
    }

    QPainter painter(&device);
    const int pageCount = int(pages.size());
    for (int p = 0; p < pageCount; ++p) {
        // Opening the painter already began the first page, so a new one is asked for only between
        // pages.
        if (p > 0)
            device.newPage();
        painter.setPen(Qt::black);
        painter.setFont(fontOf(kTitlePoints, true));
        painter.drawText(QRectF(0, 0, width, title.height()), Qt::AlignLeft | Qt::AlignVCenter,
                         elided(title, document.title, width));
        painter.setPen(QPen(QColor(0x9E, 0x9E, 0x9E), 0));
        painter.drawLine(QPointF(0, title.height() * 1.4), QPointF(width, title.height() * 1.4));
        // The footer is optional, and calling an empty std::function would throw.
        if (document.pageText) {
            painter.setPen(QColor(0x61, 0x61, 0x61));
            painter.setFont(fontOf(kBodyPoints));
            painter.drawText(QRectF(0, page.height() - body.height(), width, body.height()), Qt::AlignRight,
                             document.pageText(p + 1, pageCount));
        }
        for (const Placed& placed : pages[p]) {
            const Piece& piece = *placed.piece;
            // Placed heights count from below the title area, so its height is added back here.
            const double top = titleHeight + placed.y;
            painter.setPen(Qt::black);
            if (piece.kind == Piece::Kind::Heading) {
                painter.setFont(fontOf(kHeadingPoints, true));
                painter.drawText(QRectF(0, top, width, piece.height), Qt::AlignLeft | Qt::AlignVCenter,
                                 elided(heading, piece.text, width));
            } else if (piece.kind == Piece::Kind::Line) {
                painter.setFont(fontOf(kBodyPoints));
                painter.drawText(QRectF(0, top, width, piece.height), Qt::AlignLeft | Qt::AlignVCenter,
                                 elided(body, piece.text, width));
            } else if (piece.kind == Piece::Kind::Row) {
                paintRow(painter, *piece.block, tables[piece.block], placed.repeatedHeader ? 0 : piece.row,
                         top, width);
            }
        }
    }
    return pageCount;
}

} // namespace platform
