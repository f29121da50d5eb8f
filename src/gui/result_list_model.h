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
#include <QStringList>
#include <QTimer>
#include <QVector>
#include <cstdint>
#include <memory>

#include "search/result_list.h"

namespace fw::gui {

class GuiQueue;

class ResultListModel final : public QAbstractTableModel {
    Q_OBJECT
  public:
    ResultListModel(std::shared_ptr<ResultList> list, QStringList headers, std::shared_ptr<GuiQueue> queue,
                    QObject* parent = nullptr);
    ~ResultListModel() override;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // Brings the model up to the list now (GUI thread). Normally run by the model itself.
    void Reconcile();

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

    std::shared_ptr<ResultList> list_;
    const QStringList headers_;
    std::shared_ptr<Notices> notices_;
    QVector<QStringList> rows_;
    std::uint64_t generation_ = 0;
    int insertBatches_ = 0;
    QTimer batchTimer_;
    QElapsedTimer sinceLastBatch_;
};

}  // namespace fw::gui
