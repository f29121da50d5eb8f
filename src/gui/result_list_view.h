#pragma once

// A report-style list: one line per row, a header with the columns, full-row selection. It mirrors its
// selection into the core's list, whose selected row the commands act on, and reports double-clicks and
// right-clicks anywhere over it.

#include <QTreeView>

namespace fw::gui {

class ResultListModel;

class ResultListView final : public QTreeView {
    Q_OBJECT
  public:
    ResultListView(ResultListModel* model, const QList<int>& columnWidths, QWidget* parent);

    ResultListModel* ListModel() const { return model_; }
    // The selected row of the list, -1 for none.
    int SelectedRow() const;

  signals:
    void doubleClickedAnywhere();
    void rightClicked(const QPoint& globalPos);

  protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

  private:
    void MirrorSelection();

    ResultListModel* model_;
};

}  // namespace fw::gui
