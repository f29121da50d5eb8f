#include "gui/result_view_proxy.h"

#include <QRegularExpression>
#include <cmath>
#include <utility>

namespace fw::gui {
namespace {

constexpr int kNameColumn = 1;

}  // namespace

QStringList FilterWords(const QString& text) {
    return text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
}

ResultViewProxy::ResultViewProxy(ResultListModel* source, int sizeColumn, int siteColumn, QObject* parent)
    : QSortFilterProxyModel(parent), source_(source), sizeColumn_(sizeColumn), siteColumn_(siteColumn) {
    setSourceModel(source);
    setSortRole(ResultListModel::kSortKeyRole);
    setDynamicSortFilter(true);  // rows that arrive during a run are filtered and sorted as they come
    sort(-1);                    // the list's own order until the user picks a column
}

void ResultViewProxy::SetFilter(ViewFilter filter) {
    filter_ = std::move(filter);
    // One layout change for the whole view: refiltering row by row would tell the view of every hidden
    // or shown run of rows on its own, thousands of notices for one keystroke over a long list.
    invalidate();
}

bool ResultViewProxy::filterAcceptsRow(int sourceRow, const QModelIndex&) const {
    if (filter_.IsEmpty()) {
        return true;
    }
    const ResultListModel::ShownRow& row = source_->RowAt(sourceRow);
    const QString& name = row.cells.at(kNameColumn);
    for (const QString& word : filter_.words) {
        if (!name.contains(word, Qt::CaseInsensitive)) {
            return false;
        }
    }
    if ((filter_.minBytes || filter_.maxBytes) && sizeColumn_ >= 0) {
        const double bytes = row.values.at(sizeColumn_);
        if (std::isnan(bytes)) {
            return false;
        }
        if ((filter_.minBytes && bytes < *filter_.minBytes) ||
            (filter_.maxBytes && bytes > *filter_.maxBytes)) {
            return false;
        }
    }
    if (filter_.sites && siteColumn_ >= 0 && !filter_.sites->contains(row.cells.at(siteColumn_))) {
        return false;
    }
    return true;
}

bool ResultViewProxy::lessThan(const QModelIndex& left, const QModelIndex& right) const {
    const int column = left.column();
    const ResultListModel::ShownRow& a = source_->RowAt(left.row());
    const ResultListModel::ShownRow& b = source_->RowAt(right.row());
    // Equal values keep the list's order.
    if (source_->Layout().columns[column].kind == ColumnKind::Text) {
        const int order = a.cells.at(column).compare(b.cells.at(column), Qt::CaseInsensitive);
        return order != 0 ? order < 0 : left.row() < right.row();
    }
    const double x = a.values.at(column);
    const double y = b.values.at(column);
    // A text that reads as no value goes after every one that does, in either direction.
    if (std::isnan(x) || std::isnan(y)) {
        if (std::isnan(x) == std::isnan(y)) {
            return left.row() < right.row();
        }
        return std::isnan(y) == (sortOrder() == Qt::AscendingOrder);
    }
    return x != y ? x < y : left.row() < right.row();
}

}  // namespace fw::gui
