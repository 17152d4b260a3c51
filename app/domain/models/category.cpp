#include "app/domain/models/category.h"

#include "app/domain/models/record_fields.h"

namespace tessaro {

using namespace platform::json;

Category Category::fromJson(Value& value, const Path& path) {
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
    category.categoryId = fields::required(std::move(id), path, "category_id");
    category.categoryName = fields::required(std::move(name), path, "category_name");
    return category;
}

QList<Category> Category::listFromJson(const QByteArray& utf8) {
    QList<Category> list;
    Document(utf8).forEachRootObject([&](Value& v, const Path& at) { list.append(fromJson(v, at)); });
    return list;
}

ItemWithCategory ItemWithCategory::fromJson(Value& value, const Path& path) {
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
    fields::required(std::move(itemId), path, "item_id");
    item.name = fields::required(std::move(name), path, "name");
    return item;
}

QList<ItemWithCategory> ItemWithCategory::listFromJson(const QByteArray& utf8) {
    QList<ItemWithCategory> list;
    Document(utf8).forEachRootObject([&](Value& v, const Path& at) { list.append(fromJson(v, at)); });
    return list;
}

} // namespace tessaro
