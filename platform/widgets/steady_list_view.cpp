/*
 * Picks the handler for a data change: QListView's is bypassed only when every changed role keeps
 * sizes. An empty role list means anything may have changed, so it takes QListView's.
 */
#include "platform/widgets/steady_list_view.h"

#include <algorithm>

namespace platform {

void SteadyListView::dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight,
                                 const QList<int>& roles) {
    const bool sizeKept = !roles.isEmpty() && std::all_of(roles.begin(), roles.end(), [this](int role) {
        return m_sizeKeeping.contains(role);
    });
    if (sizeKept)
        QAbstractItemView::dataChanged(topLeft, bottomRight, roles);
    else
        QListView::dataChanged(topLeft, bottomRight, roles);
}

} // namespace platform
