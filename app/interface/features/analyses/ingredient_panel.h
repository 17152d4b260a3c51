#pragma once

#include "app/interface/features/analyses/ingredient_list_model.h"

#include <QFrame>

#include <optional>

class QLabel;
class QLineEdit;
class QListView;

namespace tessaro {

// The left pane of an analysis section: the month's ingredients grouped by category, each with
// its month quantity, visits and average per visit. Only the visible rows are painted; arrows move,
// Enter or Space (or a click) chooses.
class IngredientPanel : public QFrame {
    Q_OBJECT
public:
    explicit IngredientPanel(QWidget* parent = nullptr);
    void setGroups(QList<IngredientGroup> groups, std::optional<QString> selected);
    void setSelected(std::optional<QString> selected);
    void setChanges(QHash<QString, double> changes);
    QListView* list() const { return m_list; }
    QLineEdit* filter() const { return m_filter; }
    IngredientListModel* model() const { return m_model; }

signals:
    void ingredientChosen(const QString& itemName);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void retranslate();
    void choose(const QModelIndex& index);

    QLabel* m_title;
    QLineEdit* m_filter;
    QListView* m_list;
    IngredientListModel* m_model;
};

} // namespace tessaro
