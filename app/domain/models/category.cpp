/*
 * Decodes the answers that are plain lists of categories or of items into records. Both entry
 * points go through rootList, which makes a fresh record for each element and lets the record's
 * type pick the read overload that fills it. Each read gathers its required texts as optionals
 * while it passes over the fields, and demands them only after the last one. The functions live in
 * the kernel's namespace, and decoders.cpp chooses which kernel's build is called.
 */
#include "app/domain/models/category.h"

#include "app/domain/models/decoder_entries.h"
#include "app/domain/models/record_decoding.h"

namespace tessaro::decoding::TESSARO_JSON_KERNEL {

using namespace platform::json;

void read(Value& value, const Path& path, Category& out) {
    std::optional<QString> id, name;
    Category category;
    forEachField(value, path, [&](std::string_view key, Value& v, const Path& at) {
        if (keyIs(key, "category_id"))
            id = optionalString(v, at);
        else if (keyIs(key, "category_name"))
            name = optionalString(v, at);
        else if (keyIs(key, "category_icon"))
            category.categoryIcon = fields::text(v, at);
        else
            skip(v, at);
    });
    // Demanded after the pass because the keys may come in any order. A failure here leaves the
    // caller's record untouched, since out is assigned last.
    category.categoryId = fields::required(std::move(id), path, "category_id");
    category.categoryName = fields::required(std::move(name), path, "category_name");
    out = std::move(category);
}

// A list of objects at the root, null being an empty list.
template <typename Record>
QList<Record> rootList(const QByteArray& utf8) {
    QList<Record> list;
    Document(utf8).forEachRootObject([&](Value& v, const Path& at) {
        Record record;
        read(v, at, record);
        list.append(std::move(record));
    });
    return list;
}

QList<Category> categories(const QByteArray& utf8) {
    return rootList<Category>(utf8);
}

void read(Value& value, const Path& path, ItemWithCategory& out) {
    std::optional<QString> itemId, name;
    ItemWithCategory item;
    forEachField(value, path, [&](std::string_view key, Value& v, const Path& at) {
        if (keyIs(key, "item_id"))
            itemId = optionalString(v, at);
        else if (keyIs(key, "name"))
            name = optionalString(v, at);
        else if (keyIs(key, "category_id"))
            item.categoryId = fields::text(v, at);
        else if (keyIs(key, "category_name") || keyIs(key, "category_icon") || keyIs(key, "unit"))
            optionalString(v, at); // never shown, but it must still be a text
        else
            skip(v, at);
    });
    // The id is demanded and then dropped: the record has no member for it, yet an item without
    // one is refused.
    fields::required(std::move(itemId), path, "item_id");
    item.name = fields::required(std::move(name), path, "name");
    out = std::move(item);
}

QList<ItemWithCategory> items(const QByteArray& utf8) {
    return rootList<ItemWithCategory>(utf8);
}

} // namespace tessaro::decoding::TESSARO_JSON_KERNEL
