/*
 * Flattens groups of ingredients into one list of rows, a strip for each group followed by its
 * entries, and answers the view from that list. The rows hold only positions in the stored groups,
 * so they are rebuilt in one model reset when the groups or the filter change, while a new
 * selection or new change figures only announce changed data. Selection and changes are kept by
 * ingredient name, not by row, so they still hold when rows shift. The row accessors index
 * unchecked and need a row in range.
 */
#include "app/interface/features/analyses/ingredient_list_model.h"

#include "app/domain/utils/quantity_formatter.h"
#include "app/presentation/l10n/app_localizations.h"
#include "app/presentation/month_change.h"

namespace tessaro {

QString ingredientSecondLine(const IngredientEntry& entry) {
    if (entry.noFigures)
        return kNoFigure + entry.ending;
    const auto& l = AppLocalizations::of();
    const QuantityText average =
        formatAvgPerVisit(entry.figures.visitCount, entry.figures.unit, entry.figures.quantity);
    // The count is filled in first, then the three texts in a single arg() call, so a "%1" inside
    // one of them is not taken for a place to fill.
    return QStringLiteral("%1 %2 · %3 %4")
               .arg(entry.figures.visitCount)
               .arg(l.visits().toLower(), l.avgPerVisit(), joinedQuantity(average)) +
           entry.ending;
}

// Decomposing splits an accented letter into its base and a combining mark, and the marks are
// dropped: "Crème" becomes "creme". A letter that has no decomposition, such as "ø", keeps its
// form.
QString foldedForSearch(const QString& text) {
    const QString decomposed = text.normalized(QString::NormalizationForm_D);
    QString folded;
    folded.reserve(decomposed.size());
    for (const QChar c : decomposed)
        if (c.category() != QChar::Mark_NonSpacing)
            folded.append(c);
    return folded.toCaseFolded();
}

void IngredientListModel::setGroups(QList<IngredientGroup> groups, std::optional<QString> selected) {
    beginResetModel();
    m_groups = std::move(groups);
    m_selected = std::move(selected);
    m_rows.clear();
    for (qsizetype g = 0; g < m_groups.size(); ++g) {
        // While the row count still equals this, nothing of the group has been added, so the first
        // match puts the strip in before itself. Unfiltered, groups of two and no entries give
        // {0,-1}, {0,0}, {0,1}, {1,-1}.
        const qsizetype header = m_rows.size();
        for (qsizetype e = 0; e < m_groups[g].entries.size(); ++e)
            if (m_filter.isEmpty() || foldedForSearch(m_groups[g].entries[e].itemName).contains(m_filter)) {
                if (m_rows.size() == header)
                    m_rows.append({g, -1});
                m_rows.append({g, e});
            }
        if (m_filter.isEmpty() && m_rows.size() == header)
            m_rows.append({g, -1}); // a category without ingredients still shows, unfiltered
    }
    endResetModel();
}

void IngredientListModel::setFilter(const QString& text) {
    m_filter = foldedForSearch(text.trimmed());
    // setGroups() takes its arguments by value, so the groups can be moved out of the member and
    // back into it.
    setGroups(std::move(m_groups), m_selected);
}

void IngredientListModel::setSelected(std::optional<QString> selected) {
    // Only the tiles chosen before and now change, so only they are painted again.
    const std::optional<QString> before = std::exchange(m_selected, std::move(selected));
    // A name the filter hides has no row and is passed over.
    for (const std::optional<QString>& name : {before, m_selected})
        if (const int row = name ? rowOf(*name) : -1; row >= 0)
            emit dataChanged(index(row), index(row), {SelectedRole, Qt::AccessibleTextRole});
}

void IngredientListModel::setChanges(QHash<QString, double> changes) {
    m_changes = std::move(changes);
    if (!m_rows.isEmpty())
        emit dataChanged(index(0), index(int(m_rows.size()) - 1), {ChangeRole, Qt::AccessibleTextRole});
}

// Nothing for a header or an ingredient without a figure, which keeps "no figure" apart from a
// change of 0.
std::optional<double> IngredientListModel::change(int row) const {
    const IngredientEntry* e = entry(row);
    if (!e || !m_changes.contains(e->itemName))
        return std::nullopt;
    return m_changes.value(e->itemName);
}

int IngredientListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_rows.size());
}

const IngredientGroup& IngredientListModel::group(int row) const {
    return m_groups[m_rows[row].group];
}

// The pointer leads into m_groups, so it must not be kept across a setGroups().
const IngredientEntry* IngredientListModel::entry(int row) const {
    const Row& at = m_rows[row];
    return at.entry < 0 ? nullptr : &m_groups[at.group].entries[at.entry];
}

bool IngredientListModel::isSelected(int row) const {
    const IngredientEntry* e = entry(row);
    return e && m_selected && e->itemName == *m_selected;
}

int IngredientListModel::rowOf(const QString& itemName) const {
    for (int row = 0; row < m_rows.size(); ++row)
        if (const IngredientEntry* e = entry(row); e && e->itemName == itemName)
            return row;
    return -1;
}

QVariant IngredientListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const IngredientEntry* e = entry(index.row());
    switch (role) {
    case IsHeaderRole:
        return e == nullptr;
    case SelectedRole:
        return isSelected(index.row());
    case ChangeRole: {
        const std::optional<double> c = change(index.row());
        return c ? QVariant(*c) : QVariant();
    }
    case Qt::DisplayRole:
        return e ? e->itemName : group(index.row()).displayName;
    case Qt::AccessibleTextRole: {
        // What the colours and the layout say, in words.
        if (!e) {
            const IngredientGroup& g = group(index.row());
            // One arg() call: a name holding "%1" must not take the figures.
            return QStringLiteral("%1, %2, %3")
                .arg(g.displayName, QString::number(g.entries.size()), groupTotalText(g));
        }
        QString text =
            QStringLiteral("%1, %2, %3")
                .arg(e->itemName,
                     e->noFigures ? kNoFigure : formatQuantityString(e->figures.unit, e->figures.quantity),
                     ingredientSecondLine(*e));
        if (isCriticalStatus(e->status) || isElevatedStatus(e->status))
            text += QStringLiteral(", ") + AppLocalizations::of().statusWord(e->status);
        // The change goes in by one arg() call too, as its text may hold a percent sign.
        if (const std::optional<double> c = change(index.row()))
            text += QStringLiteral(", %1 %2").arg(monthChangeText(*c),
                                                  AppLocalizations::of().againstPreviousMonth());
        return text;
    }
    default:
        return {};
    }
}

Qt::ItemFlags IngredientListModel::flags(const QModelIndex& index) const {
    if (!index.isValid() || entry(index.row()) == nullptr)
        return Qt::NoItemFlags; // header strips take no focus and no click
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

} // namespace tessaro
