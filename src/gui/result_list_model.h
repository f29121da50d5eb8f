#pragma once

// Shows one of the core's result lists in a view. Workers append rows to the list from their threads; the
// list tells this model through its listener, and the model, on the GUI thread, takes every row that is
// new since its last look in one batch (one beginInsertRows/endInsertRows), at most once per frame.
//
// Notices arrive late and out of order (a worker's "row appended" may land after the next run's
// "cleared"), so the model never trusts a notice's row number: it compares the list's generation with the
// one it shows and takes the rows it lacks from the list itself.

#include <QAbstractTableModel>
#include <QElapsedTimer>
#include <QHash>
#include <QStringList>
#include <QTimer>
#include <QVariant>
#include <QVector>
#include <cstdint>
#include <memory>

#include "search/result_list.h"

namespace fw::gui {

class GuiQueue;

// What a column's texts mean, for sorting: "994" sorts as a number, "1.5 GB" as a size, "2026-11-11" as a
// date; a text that does not read as one sorts after every text that does.
enum class ColumnKind { Text, Count, Size, Date };

struct ListColumn {
    QString header;
    int width;
    ColumnKind kind;
};

struct ListLayout {
    QVector<ListColumn> columns;
    // The magnet link column, whose rows naming the same torrent are marked; -1 for none.
    int linkColumn = -1;
};

ListLayout MagnetListLayout();
ListLayout PlayListLayout();

class ResultListModel final : public QAbstractTableModel {
    Q_OBJECT
  public:
    // The value a column's text reads as (a number, a size in bytes, a date key, or the text itself), or an
    // invalid QVariant when it reads as nothing.
    static constexpr int kSortKeyRole = Qt::UserRole + 1;

    struct ShownRow {
        QStringList cells;
        // Per column that is not text: the value its text reads as, NaN when it reads as none.
        QVector<double> values;
        int sameTorrentAs = 0;  // the "ID" of an earlier row naming the same torrent; 0 for none
    };

    ResultListModel(std::shared_ptr<ResultList> list, ListLayout layout, std::shared_ptr<GuiQueue> queue,
                    QObject* parent = nullptr);
    ~ResultListModel() override;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // Brings the model up to the list now (GUI thread). Normally run by the model itself.
    void Reconcile();

    const ListLayout& Layout() const { return layout_; }
    const ShownRow& RowAt(int row) const { return rows_[row]; }
    const ResultList& List() const { return *list_; }
    ResultList& List() { return *list_; }
    std::uint64_t ShownGeneration() const { return generation_; }
    // How many batches of rows were inserted so far.
    int InsertBatches() const { return insertBatches_; }

  signals:
    // A worker asked for this row to be made visible.
    void scrollRequested(int row);

  private:
    struct Notices;

    void ScheduleReconcile();
    ShownRow MakeRow(const std::vector<Text>& cells);

    std::shared_ptr<ResultList> list_;
    const ListLayout layout_;
    std::shared_ptr<Notices> notices_;
    QVector<ShownRow> rows_;
    QHash<QByteArray, int> firstRowOfTorrent_;  // info-hash -> "ID" of the first row naming it
    std::uint64_t generation_ = 0;
    int insertBatches_ = 0;
    QTimer batchTimer_;
    QElapsedTimer sinceLastBatch_;
};

}  // namespace fw::gui
