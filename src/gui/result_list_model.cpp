#include "gui/result_list_model.h"

#include <QPointer>
#include <algorithm>
#include <mutex>
#include <utility>

#include "gui/gui_queue.h"
#include "gui/qt_text.h"

namespace fw::gui {
namespace {

// At most one batch per frame of a 60 Hz screen: rows that arrive faster are taken together.
constexpr int kMinBatchGapMs = 17;

QStringList ShownRow(const std::vector<Text>& cells) {
    QStringList shown;
    shown.reserve(static_cast<int>(cells.size()));
    for (const Text& cell : cells) {
        shown.push_back(ToQString(cell));
    }
    return shown;
}

}  // namespace

// What the list's listener (any thread) leaves for the model (GUI thread).
struct ResultListModel::Notices {
    std::shared_ptr<GuiQueue> queue;
    QPointer<ResultListModel> model;  // read and written on the GUI thread only

    std::mutex mutex;
    bool posted = false;
    std::vector<ListChange> scrolls;
    std::vector<ListChange> changedCells;
};

ResultListModel::ResultListModel(std::shared_ptr<ResultList> list, QStringList headers,
                                 std::shared_ptr<GuiQueue> queue, QObject* parent)
    : QAbstractTableModel(parent),
      list_(std::move(list)),
      headers_(std::move(headers)),
      notices_(std::make_shared<Notices>()) {
    notices_->queue = std::move(queue);
    notices_->model = this;
    batchTimer_.setSingleShot(true);
    connect(&batchTimer_, &QTimer::timeout, this, &ResultListModel::Reconcile);

    list_->SetListener([notices = notices_](const ListChange& change) {
        {
            std::lock_guard guard(notices->mutex);
            if (change.kind == ListChange::Kind::ScrollRequested) {
                notices->scrolls.push_back(change);
            } else if (change.kind == ListChange::Kind::CellChanged) {
                notices->changedCells.push_back(change);
            }
            if (std::exchange(notices->posted, true)) {
                return;  // a look at the list is already on its way and will see this change too
            }
        }
        notices->queue->Post([notices] {
            if (notices->model) {
                notices->model->ScheduleReconcile();
            }
        });
    });
    Reconcile();
}

ResultListModel::~ResultListModel() {
    list_->SetListener(nullptr);
    notices_->model = nullptr;
}

void ResultListModel::ScheduleReconcile() {
    if (batchTimer_.isActive()) {
        return;
    }
    const qint64 since = sinceLastBatch_.isValid() ? sinceLastBatch_.elapsed() : kMinBatchGapMs;
    batchTimer_.start(static_cast<int>(std::max<qint64>(0, kMinBatchGapMs - since)));
}

void ResultListModel::Reconcile() {
    std::vector<ListChange> scrolls;
    std::vector<ListChange> changedCells;
    {
        // Cleared before the list is read: a change made after this point posts a new notice.
        std::lock_guard guard(notices_->mutex);
        notices_->posted = false;
        scrolls.swap(notices_->scrolls);
        changedCells.swap(notices_->changedCells);
    }
    sinceLastBatch_.start();

    ListSnapshot snapshot = list_->RowsFrom(static_cast<int>(rows_.size()));
    if (snapshot.generation != generation_) {
        // The list was emptied (and maybe filled again) since the last look: show it from its first row.
        snapshot = list_->RowsFrom(0);
        beginResetModel();
        rows_.clear();
        generation_ = snapshot.generation;
        for (const auto& cells : snapshot.rows) {
            rows_.push_back(ShownRow(cells));
        }
        endResetModel();
    } else if (!snapshot.rows.empty()) {
        const int first = static_cast<int>(rows_.size());
        beginInsertRows({}, first, first + static_cast<int>(snapshot.rows.size()) - 1);
        for (const auto& cells : snapshot.rows) {
            rows_.push_back(ShownRow(cells));
        }
        endInsertRows();
        ++insertBatches_;
    }

    for (const ListChange& change : changedCells) {
        if (change.generation != generation_ || change.row >= static_cast<int>(rows_.size())) {
            continue;
        }
        const std::vector<Text> cells = list_->Row(change.row);
        if (list_->Generation() != generation_ || cells.empty()) {
            continue;  // emptied meanwhile; the next look resets the model
        }
        rows_[change.row] = ShownRow(cells);
        emit dataChanged(index(change.row, 0), index(change.row, columnCount() - 1));
    }

    // Only the newest request of the shown run counts: scrolling to older rows first would be wasted.
    for (auto request = scrolls.rbegin(); request != scrolls.rend(); ++request) {
        if (request->generation == generation_ && request->row < static_cast<int>(rows_.size())) {
            emit scrollRequested(request->row);
            break;
        }
    }
}

int ResultListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int ResultListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(headers_.size());
}

QVariant ResultListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rows_.size() || index.column() >= headers_.size()) {
        return {};
    }
    if (role == Qt::DisplayRole || role == Qt::ToolTipRole) {
        return rows_[index.row()].value(index.column());
    }
    return {};
}

QVariant ResultListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 &&
        section < headers_.size()) {
        return headers_[section];
    }
    return {};
}

}  // namespace fw::gui
