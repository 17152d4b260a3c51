#pragma once

#include "app/domain/models/category.h"
#include "app/domain/models/machine_breakdown.h"
#include "app/domain/models/monthly_breakdown.h"
#include "app/domain/models/operator_breakdown.h"
#include "platform/core/json/json_reader.h"
#include "platform/core/json/large_documents.h"
#include "platform/core/json/list_outline.h"

#include <QList>
#include <QScopeGuard>
#include <QVarLengthArray>

#include <algorithm>
#include <exception>
#include <numeric>
#include <optional>
#include <vector>

// The record decoders of one processor kernel (see platform/core/json/json_kernel.h): every
// decoder source is built once per kernel, into the kernel's own namespace.
namespace tessaro::decoding::TESSARO_JSON_KERNEL {

using platform::json::Path;
using platform::json::Value;

// One reader per record, chosen by the record it fills.
void read(Value& value, const Path& path, Category& out);
void read(Value& value, const Path& path, ItemWithCategory& out);
void read(Value& value, const Path& path, ItemTotal& out);
void read(Value& value, const Path& path, DayBreakdown& out);
void read(Value& value, const Path& path, WeekBreakdown& out);
void read(Value& value, const Path& path, ConsumptionStats& out);
void read(Value& value, const Path& path, MachineDetail& out);
void read(Value& value, const Path& path, WeekMachineBreakdown& out);
void read(Value& value, const Path& path, MachineTypeBreakdown& out);
void read(Value& value, const Path& path, ItemMachineBreakdown& out);
void read(Value& value, const Path& path, OperatorMachineDetail& out);
void read(Value& value, const Path& path, OperatorComparison& out);
void read(Value& value, const Path& path, WeekOperatorBreakdown& out);
void read(Value& value, const Path& path, ItemOperatorBreakdown& out);
void read(Value& value, const Path& path, MachineDay& out);

} // namespace tessaro::decoding::TESSARO_JSON_KERNEL

// Shorthands the record decoders share.
namespace tessaro::decoding::TESSARO_JSON_KERNEL::fields {

using platform::json::required;

// What a figure can be. A month of one ingredient beyond a trillion units, or beyond a billion
// visits, is no reading of a real fleet; bounded here, every sum and percentage made of the
// figures stays finite and within 64 bits.
inline constexpr double kMaxQuantity = 1e12;
inline constexpr qint64 kMaxCount = 1'000'000'000;

template <typename T>
T within(T value, T bound, const Path& p) {
    if (value > bound || value < -bound)
        platform::json::fail(p, QStringLiteral("out of range: %1 (at most %2 either way)")
                                    .arg(QString::number(value), QString::number(bound)));
    return value;
}
inline std::optional<double> boundedNumber(Value& v, const Path& p) {
    std::optional<double> value = platform::json::optionalNumber(v, p);
    if (value)
        within(*value, kMaxQuantity, p);
    return value;
}
inline double number(Value& v, const Path& p) {
    return boundedNumber(v, p).value_or(0.0);
}
inline std::optional<qint64> boundedInteger(Value& v, const Path& p) {
    std::optional<qint64> value = platform::json::optionalInteger(v, p);
    if (value)
        within(*value, kMaxCount, p);
    return value;
}
inline qint64 integer(Value& v, const Path& p) {
    return boundedInteger(v, p).value_or(0);
}
inline QString text(Value& v, const Path& p) {
    return platform::json::optionalString(v, p).value_or(QString());
}
inline QString status(Value& v, const Path& p) {
    return platform::json::optionalString(v, p).value_or(QStringLiteral("normal"));
}

// The figures most records carry: "quantity", "unit", "visit_count" and "status", for the members
// the record has. True when the key was one of them.
template <typename Record>
bool readFigure(std::string_view key, Value& v, const Path& at, Record& record) {
    using platform::json::keyIs;
    if constexpr (requires { record.quantity; }) {
        if (keyIs(key, "quantity")) {
            record.quantity = number(v, at);
            return true;
        }
        if (keyIs(key, "unit")) {
            record.unit = platform::json::optionalString(v, at);
            return true;
        }
    }
    if constexpr (requires { record.visitCount; }) {
        if (keyIs(key, "visit_count")) {
            record.visitCount = integer(v, at);
            return true;
        }
    }
    if constexpr (requires { record.status; }) {
        if (keyIs(key, "status")) {
            record.status = status(v, at);
            return true;
        }
    }
    return false;
}

// A record named by a required text that holds one list of records, with the usual figures:
// an item with its machine types or weeks, a machine type with its weeks.
template <typename Record, typename List, std::size_t NameLength, std::size_t ListLength>
void readNamedList(Value& value, const Path& path, Record& out, const char (&nameKey)[NameLength],
                   QString Record::*name, const char (&listKey)[ListLength], List Record::*list);

// A week of a breakdown: its required number, its figures, one list of records and its optional
// thresholds. A week that keeps no visits or status still has their types checked.
template <typename Week, typename List, std::size_t ListLength>
void readWeek(Value& value, const Path& path, Week& out, const char (&listKey)[ListLength], List Week::*list);

// Null gives nothing; anything else is read as the record.
template <typename Record>
void readNullable(Value& value, const Path& path, std::optional<Record>& out) {
    if (platform::json::isNull(value, path))
        out.reset();
    else
        read(value, path, out.emplace());
}

// Decodes a list of objects into records, in the server's order; null is an empty list. The
// records are read into a scratch list first and the list keeps exactly their number: a list grown one record
// at a time holds up to as much room again unused, and a large month has hundreds of thousands.
template <typename Record>
void appendEach(QList<Record>& list, Value& value, const Path& path) {
    QVarLengthArray<Record, 4> records;
    platform::json::forEachObject(value, path,
                                  [&](Value& v, const Path& at) { read(v, at, records.emplace_back()); });
    list.reserve(list.size() + records.size());
    for (Record& record : records)
        list.append(std::move(record));
}

template <typename Record, typename List, std::size_t NameLength, std::size_t ListLength>
void readNamedList(Value& value, const Path& path, Record& out, const char (&nameKey)[NameLength],
                   QString Record::*name, const char (&listKey)[ListLength], List Record::*list) {
    using platform::json::keyIs;
    std::optional<QString> named;
    platform::json::forEachField(value, path, [&](std::string_view key, Value& v, const Path& at) {
        if (readFigure(key, v, at, out))
            return;
        if (keyIs(key, nameKey))
            named = platform::json::optionalString(v, at);
        else if (keyIs(key, listKey))
            appendEach(out.*list, v, at);
        else
            platform::json::skip(v, at);
    });
    out.*name = required(std::move(named), path, nameKey);
}

template <typename Week, typename List, std::size_t ListLength>
void readWeek(Value& value, const Path& path, Week& out, const char (&listKey)[ListLength],
              List Week::*list) {
    using namespace platform::json;
    std::optional<qint64> number;
    forEachField(value, path, [&](std::string_view key, Value& v, const Path& at) {
        if (readFigure(key, v, at, out))
            return;
        if (keyIs(key, "week"))
            number = fields::boundedInteger(v, at);
        else if (keyIs(key, listKey))
            appendEach(out.*list, v, at);
        else if (keyIs(key, "stats"))
            readNullable(v, at, out.stats);
        else if (keyIs(key, "visit_count"))
            fields::boundedInteger(v, at);
        else if (keyIs(key, "status"))
            optionalString(v, at);
        else
            skip(v, at);
    });
    out.week = required(std::move(number), path, "week");
}

// The month an answer says it is for, so that it can be held against the month asked for.
struct MonthNamed {
    int year = 0;
    int month = 0;
};

// A month answer: "year" and "month" are required integers; every other key goes to read, which
// returns false for a key it does not know.
template <typename Read>
MonthNamed readMonth(const QByteArray& utf8, Read read) {
    using platform::json::keyIs;
    std::optional<qint64> year, month;
    platform::json::Document(utf8).forEachRootField([&](std::string_view key, Value& v, const Path& at) {
        if (keyIs(key, "year"))
            year = boundedInteger(v, at);
        else if (keyIs(key, "month"))
            month = boundedInteger(v, at);
        else if (!read(key, v, at))
            platform::json::skip(v, at);
    });
    return {int(required(std::move(year), Path(), "year")), int(required(std::move(month), Path(), "month"))};
}

// A month answer whose only list is "items", read.
template <typename Item>
struct MonthItems {
    QList<Item> items;
    MonthNamed named;
};

// One item of a large month, read from its part of the answer as a document of its own.
template <typename Read>
void readItemPart(const platform::json::AnswerPart& part, std::size_t i, Read read) {
    const Path root;
    const Path list(root, "items");
    const Path at(list, std::int64_t(i));
    platform::json::Document document(part, at);
    document.readPart(at, [&](Value& v) { read(v, at); });
}

// An object's text without the objects of its outlined list (left empty), to be read as a
// document of its own.
inline QByteArray withoutList(std::string_view text, const platform::json::ListOutline& outline) {
    const auto open = qsizetype(outline.open) + 1;
    const auto close = qsizetype(outline.close);
    const auto size = qsizetype(text.size());
    QByteArray rest;
    rest.reserve(open + size - close + qsizetype(platform::json::kJsonPadding));
    rest.append(text.data(), open).append(text.data() + close, size - close);
    return rest;
}

// A large month's items, read on two threads: a scan finds where each item lies, and each is read
// as a document of its own (readItem(part, i)), the largest first so that no thread is left alone
// with a large one at the end; the answer without them is read as one more. `begin` hears how many
// items there are before any is read. Nothing when the scan finds the answer unusual or a reading
// fails: the answer is then read the sure way, which tells the right error.
template <typename Begin, typename ReadItem>
std::optional<MonthNamed> readOutlinedItems(const QByteArray& answer, Begin begin, ReadItem readItem) {
    using namespace platform::json;
    const std::optional<ListOutline> outline =
        outlineRootList(std::string_view(answer.constData(), std::size_t(answer.size())), "items");
    if (!outline)
        return std::nullopt;
    try {
        const MonthNamed named =
            readMonth(withoutList(std::string_view(answer.constData(), std::size_t(answer.size())), *outline),
                      [](std::string_view, Value&, const Path&) { return false; });

        const std::vector<AnswerPart> parts = partsOf(answer, outline->objects);
        std::vector<std::size_t> order(parts.size());
        std::iota(order.begin(), order.end(), std::size_t(0));
        std::stable_sort(order.begin(), order.end(), [&parts](std::size_t a, std::size_t b) {
            return parts[a].text.size() > parts[b].text.size();
        });
        begin(parts.size());
        forEachPart(
            parts.size(), [&](std::size_t k) { readItem(parts[order[k]], order[k]); }, releaseParser);
        return named;
    } catch (const platform::DecodingException&) {
        return std::nullopt;
    }
}

template <typename Item>
std::optional<MonthItems<Item>> readOutlinedMonthItems(const QByteArray& answer) {
    QList<Item> items;
    Item* records = nullptr;
    const std::optional<MonthNamed> named = readOutlinedItems(
        answer,
        [&](std::size_t count) {
            items.resize(qsizetype(count));
            records = items.data();
        },
        [&](const platform::json::AnswerPart& part, std::size_t i) {
            readItemPart(part, i, [&](Value& v, const Path& at) { read(v, at, records[i]); });
        });
    if (!named)
        return std::nullopt;
    return MonthItems<Item>{std::move(items), *named};
}

// A large answer read in parts: read(answer) gets it padded to be read in place, and the parsers
// give their room back after.
template <typename Read>
auto readInParts(const QByteArray& utf8, Read read) {
    using namespace platform::json;
    // The parts point into the bytes, which must be read in place.
    const QByteArray answer = hasJsonPadding(utf8) ? utf8 : withJsonPadding(utf8);
    const bool large = std::size_t(answer.size()) > largeDocumentBytes();
    // Each part is a small document: the parser would keep the room of the largest.
    const auto release = qScopeGuard([large] {
        if (large)
            releaseParser();
    });
    return read(answer);
}

// The sure way: a first pass over the answer finds where each item lies, then each is read as a
// document of its own, in order. The error told is the one a reading from start to end meets
// first: an item's before the first pass's, which lies after every item it found.
template <typename Item>
MonthItems<Item> readMonthItemsInParts(const QByteArray& utf8) {
    using namespace platform::json;
    return readInParts(utf8, [](const QByteArray& answer) {
        if (std::optional<MonthItems<Item>> items = readOutlinedMonthItems<Item>(answer))
            return std::move(*items);
        std::vector<AnswerPart> parts;
        std::exception_ptr outlineError;
        MonthNamed named;
        try {
            named = readMonth(answer, [&](std::string_view key, Value& v, const Path& at) {
                if (!keyIs(key, "items"))
                    return false;
                forEachObject(
                    v, at, [&](Value& item, const Path& itemAt) { parts.push_back(partOf(item, itemAt)); });
                return true;
            });
        } catch (const platform::DecodingException&) {
            outlineError = std::current_exception();
        }
        QList<Item> items(qsizetype(parts.size()));
        Item* const records = items.data();
        forEachPart(
            parts.size(),
            [&](std::size_t i) {
                readItemPart(parts[i], i, [&](Value& v, const Path& at) { read(v, at, records[i]); });
            },
            releaseParser);
        if (outlineError)
            std::rethrow_exception(outlineError);
        return MonthItems<Item>{std::move(items), named};
    });
}

// A month answer whose only list is "items".
template <typename Item>
MonthItems<Item> readMonthItems(const QByteArray& utf8) {
    if (std::size_t(utf8.size()) >= platform::json::splitDocumentBytes())
        return readMonthItemsInParts<Item>(utf8);
    MonthItems<Item> month;
    month.named = readMonth(utf8, [&](std::string_view key, Value& v, const Path& at) {
        if (!platform::json::keyIs(key, "items"))
            return false;
        appendEach(month.items, v, at);
        return true;
    });
    return month;
}

// A month record whose only list is its "items", with the month its answer names.
template <typename Month>
Month readItemsMonth(const QByteArray& utf8) {
    using Item = typename decltype(Month::items)::value_type;
    MonthItems<Item> read = readMonthItems<Item>(utf8);
    Month month;
    month.items = std::move(read.items);
    month.year = read.named.year;
    month.month = read.named.month;
    return month;
}

} // namespace tessaro::decoding::TESSARO_JSON_KERNEL::fields
