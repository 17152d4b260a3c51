#pragma once

#include "app/presentation/ingredient_groups.h"

#include <QAbstractListModel>
#include <QHash>

#include <optional>

namespace tessaro {

// The rows of the ingredient panel: each group's header strip, then its ingredients.
class IngredientListModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role { IsHeaderRole = Qt::UserRole + 1, GroupRole, EntryRole, SelectedRole, ChangeRole };

    using QAbstractListModel::QAbstractListModel;
    void setGroups(QList<IngredientGroup> groups, std::optional<QString> selected);
    void setSelected(std::optional<QString> selected);
    // Only the ingredients whose name holds the text, ignoring case and accents (empty: all); a
    // category shows while one of its ingredients does, with its month's figures.
    void setFilter(const QString& text);
    // Each ingredient's change against the month before, in percent; empty hides them all.
    void setChanges(QHash<QString, double> changes);
    std::optional<double> change(int row) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    const IngredientGroup& group(int row) const;
    const IngredientEntry* entry(int row) const; // none on a header row
    bool isSelected(int row) const;
    const std::optional<QString>& selected() const { return m_selected; }
    // The row of the first ingredient of that name, or -1.
    int rowOf(const QString& itemName) const;

private:
    struct Row {
        qsizetype group;
        qsizetype entry; // -1 for the header strip
    };
    QList<IngredientGroup> m_groups;
    QList<Row> m_rows;
    std::optional<QString> m_selected;
    QHash<QString, double> m_changes;
    QString m_filter; // folded: no case, no accents
};

// A text without case or accents, to compare names as a person types them.
QString foldedForSearch(const QString& text);

// "12 visits · avg/vis 0.5 kg" with the entry's own ending.
QString ingredientSecondLine(const IngredientEntry& entry);

} // namespace tessaro
