#pragma once

#include "app/domain/analyses/month_analyses.h"
#include "app/presentation/ingredient_groups.h"
#include "platform/widgets/printed_document.h"

#include <QDateTime>

#include <functional>
#include <memory>
#include <optional>

class QWidget;

namespace tessaro {

class CsvWriter;

// What leaves a section: its month as a CSV file, its view on paper.

// Asks where to save the month, writes it, and says how it went over the owner (which may go
// meanwhile). Figures kept from an earlier load say so in the suggested name.
void exportMonthCsv(QWidget* owner, MonthAnalysis analysis, std::shared_ptr<const MonthData> data, int year,
                    int month, std::optional<QDateTime> cachedAt);
// The same for a file of our own: its records and its suggested name (without extension).
void exportCsv(QWidget* owner, std::function<void(CsvWriter&)> records, QString fileName);

// The section as printed: the title ("Analysis by Machine Type · March 2025") and "Page n of m" on
// every page, the month's ingredients by category (quantity, visits, status in words and colour),
// then what the detail panel shows.
platform::PrintedDocument printedSection(const QString& title, const QList<IngredientGroup>& groups,
                                         const std::optional<QDateTime>& savedAt,
                                         QList<platform::PrintBlock> detail);

// The print preview, from which the section prints or is saved as PDF; the pages are made when
// the preview asks for them.
void openPrintPreview(QWidget* owner, const QString& title, std::function<platform::PrintedDocument()> pages);

} // namespace tessaro
