#include "gui/result_list_view.h"

#include <QContextMenuEvent>
#include <QHeaderView>
#include <QMouseEvent>

#include "gui/result_list_model.h"

namespace fw::gui {

ResultListView::ResultListView(ResultListModel* model, const QList<int>& columnWidths, QWidget* parent)
    : QTreeView(parent), model_(model) {
    setModel(model);
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setUniformRowHeights(true);  // keeps a list of 20,000 rows as quick as one of 20
    setAllColumnsShowFocus(true);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setTextElideMode(Qt::ElideRight);
    setExpandsOnDoubleClick(false);
    header()->setStretchLastSection(false);
    header()->setSectionsMovable(false);
    for (int column = 0; column < columnWidths.size(); ++column) {
        header()->resizeSection(column, columnWidths[column]);
    }
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, &ResultListView::MirrorSelection);
    connect(model, &QAbstractItemModel::modelReset, this, &ResultListView::MirrorSelection);
    connect(model, &ResultListModel::scrollRequested, this,
            [this](int row) { scrollTo(model_->index(row, 0), QAbstractItemView::EnsureVisible); });
}

int ResultListView::SelectedRow() const {
    const QModelIndexList rows = selectionModel()->selectedRows();
    return rows.isEmpty() ? -1 : rows.first().row();
}

void ResultListView::MirrorSelection() {
    // The shown rows are the list's rows of the shown generation; a row that the list no longer has is
    // refused by the list itself.
    if (model_->ShownGeneration() == model_->List().Generation()) {
        model_->List().SetSelectedRow(SelectedRow());
    }
}

void ResultListView::mouseDoubleClickEvent(QMouseEvent* event) {
    QTreeView::mouseDoubleClickEvent(event);
    if (event->button() == Qt::LeftButton) {
        emit doubleClickedAnywhere();
    }
}

void ResultListView::contextMenuEvent(QContextMenuEvent* event) {
    emit rightClicked(event->globalPos());
    event->accept();
}

}  // namespace fw::gui
