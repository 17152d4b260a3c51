/*
 * Joins a title, a filter field and a list over its own model, and turns clicks, activations,
 * Space and selections made from outside into one signal with the ingredient's name. choose() only
 * emits: the tile is marked once the owner answers with setSelected() or setGroups(). Filter text
 * goes straight to the model, after which the current index is put back on the selected ingredient
 * if it still has a row.
 */
#include "app/interface/features/analyses/ingredient_panel.h"

#include "app/interface/features/analyses/ingredient_list_view.h"
#include "app/presentation/l10n/app_localizations.h"
#include "platform/core/language.h"
#include "platform/widgets/plain_text.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QShortcut>
#include <QVBoxLayout>

namespace tessaro {

IngredientPanel::IngredientPanel(QWidget* parent)
    : QFrame(parent), m_title(new platform::PlainLabel(this)), m_filter(new QLineEdit(this)),
      m_list(newIngredientList(this)), m_model(new IngredientListModel(this)) {
    setObjectName(QStringLiteral("ingredientPanel"));
    setProperty("card", true);
    m_title->setObjectName(QStringLiteral("ingredientPanelTitle"));
    QFont bold = m_title->font();
    bold.setBold(true);
    m_title->setFont(bold);
    auto* divider = new QFrame(this);
    divider->setFrameShape(QFrame::HLine);
    divider->setFrameShadow(QFrame::Plain);
    m_list->setObjectName(QStringLiteral("ingredientList"));
    m_list->setModel(m_model);
    // Header strips and tiles differ in height, so the view must ask for the size of each row.
    m_list->setUniformItemSizes(false);
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    // Tiles fit the width they are given (names give way), and follow it when it changes.
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setResizeMode(QListView::Adjust);
    m_list->setMouseTracking(true);
    connect(m_list, &QListView::clicked, this, &IngredientPanel::choose);
    connect(m_list, &QListView::activated, this, &IngredientPanel::choose);
    // Must come after setModel(), which gives the view a new selection model. The selection is
    // cleared at once, so selecting the same tile again counts as a change again. Clearing calls
    // this lambda once more with nothing selected, which the first test stops. clearSelection()
    // leaves the current index in place, where clear() would drop it as well.
    connect(m_list->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this](const QItemSelection& selected) {
                if (selected.indexes().isEmpty())
                    return;
                const QModelIndex tile = selected.indexes().first();
                m_list->selectionModel()->clearSelection();
                choose(tile);
            });
    m_list->installEventFilter(this);
    m_filter->setObjectName(QStringLiteral("ingredientFilter"));
    m_filter->setClearButtonEnabled(true);
    m_filter->installEventFilter(this);
    connect(m_filter, &QLineEdit::textChanged, this, [this](const QString& text) {
        const std::optional<QString> selected = m_model->selected();
        // The model reset in here makes the view forget its current index, and the selected
        // ingredient's row may have moved, so its row is looked up afresh. If the filter hides it,
        // no tile is current.
        m_model->setFilter(text);
        if (selected && m_model->rowOf(*selected) >= 0)
            m_list->setCurrentIndex(m_model->index(m_model->rowOf(*selected)));
    });
    // Ctrl+F anywhere in the window finds an ingredient.
    auto* find = new QShortcut(QKeySequence::Find, this);
    connect(find, &QShortcut::activated, this, [this] {
        m_filter->setFocus(Qt::ShortcutFocusReason);
        m_filter->selectAll();
    });

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->setSpacing(8);
    layout->addWidget(m_title);
    layout->addWidget(divider);
    layout->addWidget(m_filter);
    layout->addWidget(m_list, 1);
    retranslate();
    connect(&platform::LanguageSelection::instance(), &platform::LanguageSelection::changed, this,
            &IngredientPanel::retranslate);
}

void IngredientPanel::setGroups(QList<IngredientGroup> groups, std::optional<QString> selected) {
    m_model->setGroups(std::move(groups), selected);
    if (selected) {
        const int row = m_model->rowOf(*selected);
        // This moves only the keyboard's place: the list answers NoUpdate to selection commands,
        // so no selection follows and ingredientChosen() is not emitted.
        if (row >= 0)
            m_list->setCurrentIndex(m_model->index(row));
    }
}

void IngredientPanel::setChanges(QHash<QString, double> changes) {
    m_model->setChanges(std::move(changes));
    m_list->viewport()->update();
}

void IngredientPanel::setSelected(std::optional<QString> selected) {
    m_model->setSelected(std::move(selected));
}

// Header strips and an invalid index, as when Space is pressed with no current tile, choose
// nothing.
void IngredientPanel::choose(const QModelIndex& index) {
    if (const IngredientEntry* entry = index.isValid() ? m_model->entry(index.row()) : nullptr)
        emit ingredientChosen(entry->itemName);
}

// Sees the keys of the filter and the list before they do; returning true ends the event there.
// Escape in an already empty filter is passed on, while Space on the list is always taken, so the
// view's own handling of it does not run.
bool IngredientPanel::eventFilter(QObject* watched, QEvent* event) {
    // Escape in the filter clears it.
    if (watched == m_filter && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape && !m_filter->text().isEmpty()) {
        m_filter->clear();
        return true;
    }
    // Space chooses as Enter does.
    if (watched == m_list && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Space) {
        choose(m_list->currentIndex());
        return true;
    }
    return QFrame::eventFilter(watched, event);
}

void IngredientPanel::retranslate() {
    m_title->setText(AppLocalizations::of().ingredients());
    m_list->setAccessibleName(AppLocalizations::of().ingredients());
    m_filter->setPlaceholderText(AppLocalizations::of().findIngredient());
    m_filter->setAccessibleName(AppLocalizations::of().findIngredient());
    // The tiles fetch their words while they are painted, so a repaint is enough to bring the new
    // language; the model's rows stay as they are.
    m_list->viewport()->update();
}

} // namespace tessaro
