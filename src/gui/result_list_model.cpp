#include "gui/result_list_model.h"

#include <QColor>
#include <QPointer>
#include <algorithm>
#include <cmath>
#include <limits>
#include <mutex>
#include <optional>
#include <utility>

#include "gui/gui_queue.h"
#include "gui/qt_text.h"
#include "search/result_values.h"
#include "search/search_engine.h"

namespace fw::gui {
namespace {

// At most one batch per frame of a 60 Hz screen: rows that arrive faster are taken together.
constexpr int kMinBatchGapMs = 17;

double ValueOf(ColumnKind kind, const Text& text) {
    std::optional<double> value;
    switch (kind) {
        case ColumnKind::Text:
            break;
        case ColumnKind::Count:
            if (const auto count = LeadingCount(text)) {
                value = static_cast<double>(*count);
            }
            break;
        case ColumnKind::Size:
            value = SizeInBytes(text);
            break;
        case ColumnKind::Date:
            if (const auto key = DateKey(text)) {
                value = static_cast<double>(*key);  // below 2^53: exact
            }
            break;
    }
    return value.value_or(std::numeric_limits<double>::quiet_NaN());
}

}  // namespace

ListLayout MagnetListLayout() {
    return {{
                {QStringLiteral("ID"), 50, ColumnKind::Count},
                {QStringLiteral("资源名称"), 310, ColumnKind::Text},
                {QStringLiteral("磁力链接"), 310, ColumnKind::Text},
                {QStringLiteral("来源站点"), 100, ColumnKind::Text},
                {QStringLiteral("文件大小"), 100, ColumnKind::Size},
                {QStringLiteral("资源热度"), 100, ColumnKind::Count},
                {QStringLiteral("创建时间"), 100, ColumnKind::Date},
            },
            kMagnetLinkColumn};
}

ListLayout PlayListLayout() {
    return {{
                {QStringLiteral("ID"), 50, ColumnKind::Count},
                {QStringLiteral("视频名称"), 200, ColumnKind::Text},
                {QStringLiteral("数据信息"), 200, ColumnKind::Text},
                {QStringLiteral("来源站点"), 200, ColumnKind::Text},
                {QStringLiteral("网页地址"), 450, ColumnKind::Text},
            },
            -1};
}

// What the list's listener (any thread) leaves for the model (GUI thread).
struct ResultListModel::Notices {
    std::shared_ptr<GuiQueue> queue;
    QPointer<ResultListModel> model;  // read and written on the GUI thread only

    std::mutex mutex;
    bool posted = false;
    std::vector<ListChange> scrolls;
    std::vector<ListChange> changedCells;
};

ResultListModel::ResultListModel(std::shared_ptr<ResultList> list, ListLayout layout,
                                 std::shared_ptr<GuiQueue> queue, QObject* parent)
    : QAbstractTableModel(parent),
      list_(std::move(list)),
      layout_(std::move(layout)),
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
        firstRowOfTorrent_.clear();
        generation_ = snapshot.generation;
        for (const auto& cells : snapshot.rows) {
            rows_.push_back(MakeRow(cells));
        }
        endResetModel();
    } else if (!snapshot.rows.empty()) {
        const int first = static_cast<int>(rows_.size());
        beginInsertRows({}, first, first + static_cast<int>(snapshot.rows.size()) - 1);
        for (const auto& cells : snapshot.rows) {
            rows_.push_back(MakeRow(cells));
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
        rows_[change.row] = MakeRow(cells);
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

ResultListModel::ShownRow ResultListModel::MakeRow(const std::vector<Text>& cells) {
    ShownRow row;
    const int columns = static_cast<int>(layout_.columns.size());
    row.cells.reserve(columns);
    row.values.reserve(columns);
    for (int column = 0; column < columns; ++column) {
        const Text& text =
            column < static_cast<int>(cells.size()) ? cells[static_cast<std::size_t>(column)] : Text();
        row.cells.push_back(ToQString(text));
        row.values.push_back(ValueOf(layout_.columns[column].kind, text));
    }
    if (layout_.linkColumn >= 0 && layout_.linkColumn < static_cast<int>(cells.size())) {
        if (const auto hash = InfoHashOf(cells[static_cast<std::size_t>(layout_.linkColumn)])) {
            const QByteArray key = QByteArray::fromStdString(*hash);
            const int id = row.cells.value(0).toInt();
            const auto first = firstRowOfTorrent_.constFind(key);
            if (first == firstRowOfTorrent_.constEnd()) {
                firstRowOfTorrent_.insert(key, id);
            } else {
                row.sameTorrentAs = first.value();
            }
        }
    }
    return row;
}

int ResultListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int ResultListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(layout_.columns.size());
}

QVariant ResultListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rows_.size() || index.column() >= layout_.columns.size()) {
        return {};
    }
    const ShownRow& row = rows_[index.row()];
    switch (role) {
        case Qt::DisplayRole:
            return row.cells.value(index.column());
        case Qt::ToolTipRole:
            if (row.sameTorrentAs != 0) {
                return QStringLiteral("与 ID %1 为同一资源").arg(row.sameTorrentAs);
            }
            return row.cells.value(index.column());
        case Qt::ForegroundRole:
            if (row.sameTorrentAs != 0) {
                return QColor(0x8a, 0x8f, 0x98);  // muted: the torrent is listed already
            }
            return {};
        case kSortKeyRole:
            if (layout_.columns[index.column()].kind == ColumnKind::Text) {
                return row.cells.value(index.column());
            }
            return std::isnan(row.values[index.column()]) ? QVariant() : QVariant(row.values[index.column()]);
        default:
            return {};
    }
}

QVariant ResultListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 &&
        section < layout_.columns.size()) {
        return layout_.columns[section].header;
    }
    return {};
}

}  // namespace fw::gui
