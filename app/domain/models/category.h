#pragma once

#include "platform/core/errors.h"

#include <QByteArray>
#include <QList>
#include <QString>

namespace tessaro {

struct Category {
    QString categoryId;
    QString categoryName;
    QString categoryIcon; // empty when the server gives none

    // An answer of "/enums/categories": a list of categories, null being an empty list.
    static QList<Category> listFromJson(const QByteArray& utf8);
};

struct ItemWithCategory {
    QString name;
    QString categoryId; // empty when the server gives none

    static QList<ItemWithCategory> listFromJson(const QByteArray& utf8);
};

} // namespace tessaro
