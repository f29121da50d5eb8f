#include "gui/result_view_proxy.h"

#include <QRegularExpression>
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
    invalidateFilter();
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
        const QVariant& size = row.sortKeys.at(sizeColumn_);
        if (!size.isValid()) {
            return false;
        }
        const double bytes = size.toDouble();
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
    const QVariant& a = source_->RowAt(left.row()).sortKeys.at(left.column());
    const QVariant& b = source_->RowAt(right.row()).sortKeys.at(left.column());
    // A text that reads as no value goes after every one that does, in either direction.
    if (!a.isValid() || !b.isValid()) {
        if (a.isValid() == b.isValid()) {
            return left.row() < right.row();
        }
        return a.isValid() == (sortOrder() == Qt::AscendingOrder);
    }
    if (a.typeId() == QMetaType::QString) {
        const int order = QString::localeAwareCompare(a.toString(), b.toString());
        return order != 0 ? order < 0 : left.row() < right.row();
    }
    if (a.typeId() == QMetaType::Double) {
        return a.toDouble() != b.toDouble() ? a.toDouble() < b.toDouble() : left.row() < right.row();
    }
    return a.toLongLong() != b.toLongLong() ? a.toLongLong() < b.toLongLong() : left.row() < right.row();
}

}  // namespace fw::gui
