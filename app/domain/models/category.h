#pragma once

#include "platform/core/json/json_reader.h"

#include <QList>
#include <QString>

namespace tessaro {

struct Category {
    QString categoryId;
    QString categoryName;
    QString categoryIcon; // empty when the server gives none

    static Category fromJson(platform::json::Value& value, const platform::json::Path& path);
    // An answer of "/enums/categories": a list of categories, null being an empty list.
    static QList<Category> listFromJson(const QByteArray& utf8);
};

struct ItemWithCategory {
    QString name;
    QString categoryId; // empty when the server gives none

    static ItemWithCategory fromJson(platform::json::Value& value, const platform::json::Path& path);
    static QList<ItemWithCategory> listFromJson(const QByteArray& utf8);
};

} // namespace tessaro
