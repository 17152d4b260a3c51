#include "app/domain/models/machine_breakdown.h"

#include "app/domain/models/decoder_entries.h"
#include "app/domain/models/record_decoding.h"
#include "platform/core/json/list_outline.h"

namespace tessaro::decoding::TESSARO_JSON_KERNEL {

using namespace platform::json;

namespace {

// One key of a machine day's figures. True when the key was one of them.
bool readDayFigure(std::string_view key, Value& v, const Path& at, Figures& out) {
    if (keyIs(key, "quantity"))
        out.quantity = fields::number(v, at);
    else if (keyIs(key, "unit"))
        out.unit = optionalString(v, at);
    else if (keyIs(key, "visit_count"))
        out.visitCount = fields::integer(v, at);
    else
        return false;
    return true;
}

} // namespace

// A machine day: its required date, and its figures from its first "totals" element when there is
// one, else from the day itself.
void read(Value& value, const Path& path, MachineDay& out) {
    MachineDay day;
    bool hasDate = false;
    std::optional<Figures> fromTotals;
    // The day's own figures count only when it has no first totals element. One pass reads both,
    // so the day's own keys are read as they come and their errors forgiven when totals turn up.
    std::optional<platform::DecodingException> ownFiguresError;
    forEachField(value, path, [&](std::string_view key, Value& v, const Path& at) {
        if (keyIs(key, "date")) {
            const std::optional<QString> date = optionalString(v, at);
            hasDate = date.has_value();
            day.date = date.value_or(QString());
        } else if (keyIs(key, "totals")) {
            forEachObject(v, at, [&](Value& element, const Path& elementPath) {
                if (fromTotals) {
                    skip(element, elementPath);
                    return;
                }
                Figures& figures = fromTotals.emplace();
                forEachField(element, elementPath, [&](std::string_view k, Value& fv, const Path& fat) {
                    if (!readDayFigure(k, fv, fat, figures))
                        skip(fv, fat);
                });
            });
        } else {
            try {
                if (!readDayFigure(key, v, at, day))
                    skip(v, at);
            } catch (const platform::DecodingException& error) {
                if (!ownFiguresError)
                    ownFiguresError = error;
            }
        }
    });
    if (!hasDate)
        fail(Path(path, "date"), QStringLiteral("required, missing or null"));
    if (fromTotals)
        static_cast<Figures&>(day) = std::move(*fromTotals);
    else if (ownFiguresError)
        throw *ownFiguresError;
    out = std::move(day);
}

void read(Value& value, const Path& path, ConsumptionStats& out) {
    ConsumptionStats stats;
    forEachField(value, path, [&](std::string_view key, Value& v, const Path& at) {
        if (keyIs(key, "threshold_elevated"))
            stats.thresholdElevated = fields::number(v, at);
        else if (keyIs(key, "threshold_critical"))
            stats.thresholdCritical = fields::number(v, at);
        else if (keyIs(key, "mean_per_visit"))
            stats.meanPerVisit = fields::boundedNumber(v, at);
        else if (keyIs(key, "median_per_visit"))
            stats.medianPerVisit = fields::boundedNumber(v, at);
        else if (keyIs(key, "std_dev"))
            stats.stdDev = fields::boundedNumber(v, at);
        else
            skip(v, at);
    });
    out = std::move(stats);
}

// The machines of both breakdowns, with their days: an operator's also name their type.
template <typename Machine>
void readMachine(Value& value, const Path& path, Machine& out) {
    forEachField(value, path, [&](std::string_view key, Value& v, const Path& at) {
        if (fields::readFigure(key, v, at, out))
            return;
        if constexpr (requires { out.machineType; }) {
            if (keyIs(key, "machine_type")) {
                out.machineType = fields::text(v, at);
                return;
            }
        }
        if (keyIs(key, "serial_number"))
            out.serialNumber = fields::text(v, at);
        else if (keyIs(key, "client_name"))
            out.clientName = fields::text(v, at);
        else if (keyIs(key, "location_name"))
            out.locationName = fields::text(v, at);
        else if (keyIs(key, "days"))
            fields::appendEach(out.days, v, at);
        else
            skip(v, at);
    });
}

void read(Value& value, const Path& path, MachineDetail& out) {
    readMachine(value, path, out);
}

void read(Value& value, const Path& path, OperatorMachineDetail& out) {
    readMachine(value, path, out);
}

void read(Value& value, const Path& path, WeekMachineBreakdown& out) {
    fields::readWeek(value, path, out, "machines", &WeekMachineBreakdown::machines);
}

void read(Value& value, const Path& path, MachineTypeBreakdown& out) {
    fields::readNamedList(value, path, out, "machine_type", &MachineTypeBreakdown::machineType, "weeks",
                          &MachineTypeBreakdown::weeks);
}

void read(Value& value, const Path& path, ItemMachineBreakdown& out) {
    fields::readNamedList(value, path, out, "item_name", &ItemMachineBreakdown::itemName, "machine_types",
                          &ItemMachineBreakdown::machineTypes);
}

MonthlyMachineBreakdown monthlyMachineBreakdown(const QByteArray& utf8) {
    return fields::readItemsMonth<MonthlyMachineBreakdown>(utf8);
}

namespace {

// A machine type's weeks, each handed to deliver(type, week) as it is read once the type's name is
// known, else when the type ends.
template <typename Deliver>
void readTypeWeeks(Value& value, const Path& path, Deliver deliver) {
    MachineTypeBreakdown type;
    std::optional<QString> named;
    QList<WeekMachineBreakdown> held;
    forEachField(value, path, [&](std::string_view key, Value& v, const Path& at) {
        if (fields::readFigure(key, v, at, type))
            return;
        if (keyIs(key, "machine_type")) {
            named = optionalString(v, at);
        } else if (keyIs(key, "weeks")) {
            forEachObject(v, at, [&](Value& w, const Path& wat) {
                WeekMachineBreakdown week;
                read(w, wat, week);
                if (named)
                    deliver(*named, std::move(week));
                else
                    held.append(std::move(week));
            });
        } else {
            skip(v, at);
        }
    });
    type.machineType = required(std::move(named), path, "machine_type");
    for (WeekMachineBreakdown& week : held)
        deliver(type.machineType, std::move(week));
}

// An item read whole, its weeks then handed to the sink.
void handOn(qsizetype index, ItemMachineBreakdown& item, MachineWeekSink& sink) {
    QList<MachineTypeBreakdown> types = std::exchange(item.machineTypes, {});
    for (MachineTypeBreakdown& type : types)
        for (WeekMachineBreakdown& week : type.weeks)
            sink.week(index, item, type.machineType, std::move(week));
    sink.itemEnd(index);
}

// An item read a machine type at a time, each type a document of its own, so that the parser's
// room is a type's, not the item's (section_bench watch). False when the item is not as expected:
// it is then read as one document.
bool readItemByType(const AnswerPart& part, qsizetype index, MachineWeekSink& sink) {
    const std::optional<ListOutline> types = outlineRootList(part.text, "machine_types");
    if (!types)
        return false;
    // The item without its types: its name and figures.
    ItemMachineBreakdown head;
    std::optional<QString> named;
    Document(fields::withoutList(part.text, *types))
        .forEachRootField([&](std::string_view key, Value& v, const Path& at) {
            if (fields::readFigure(key, v, at, head))
                return;
            if (keyIs(key, "item_name"))
                named = optionalString(v, at);
            else
                skip(v, at);
        });
    const Path root;
    const Path items(root, "items");
    const Path item(items, std::int64_t(index));
    head.itemName = required(std::move(named), item, "item_name");
    const Path list(item, "machine_types");
    for (std::size_t t = 0; t < types->objects.size(); ++t) {
        const Path at(list, std::int64_t(t));
        Document document(AnswerPart{types->objects[t], part.readableEnd, part.answer, part.answerBytes}, at);
        document.readPart(at, [&](Value& v) {
            readTypeWeeks(v, at, [&](const QString& type, WeekMachineBreakdown&& week) {
                sink.week(index, head, type, std::move(week));
            });
        });
    }
    sink.itemEnd(index);
    return true;
}

} // namespace

std::pair<int, int> machineWeeks(const QByteArray& utf8, MachineWeekSink& sink) {
    if (std::size_t(utf8.size()) >= splitDocumentBytes()) {
        const std::optional<fields::MonthNamed> named =
            fields::readInParts(utf8, [&](const QByteArray& answer) {
                return fields::readOutlinedItems(
                    answer, [&](std::size_t count) { sink.start(qsizetype(count)); },
                    [&](const AnswerPart& part, std::size_t i) {
                        if (readItemByType(part, qsizetype(i), sink))
                            return;
                        ItemMachineBreakdown item;
                        fields::readItemPart(part, i, [&](Value& v, const Path& at) { read(v, at, item); });
                        handOn(qsizetype(i), item, sink);
                    });
            });
        if (named)
            return {named->year, named->month};
    }
    // Small, or unusual: decoded whole (which tells the right error), then handed on.
    MonthlyMachineBreakdown month = monthlyMachineBreakdown(utf8);
    sink.start(month.items.size());
    for (qsizetype i = 0; i < month.items.size(); ++i)
        handOn(i, month.items[i], sink);
    return {month.year, month.month};
}

} // namespace tessaro::decoding::TESSARO_JSON_KERNEL
