#pragma once

#include <QList>
#include <QListView>

namespace platform {

// A list whose rows keep their size when some of their roles change (a row chosen, a figure that
// came): such a change repaints those rows alone, where QListView would lay every row out again
// and repaint them all, tens of milliseconds over tens of thousands of rows (section_bench watch,
// choosing a machine).
class SteadyListView : public QListView {
    Q_OBJECT
public:
    using QListView::QListView;
    // The roles whose change leaves a row's size as it is.
    void setSizeKeepingRoles(QList<int> roles) { m_sizeKeeping = std::move(roles); }

protected:
    void dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight,
                     const QList<int>& roles) override;

private:
    QList<int> m_sizeKeeping;
};

} // namespace platform
