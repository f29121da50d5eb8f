#pragma once

// Sorts and filters what a list view shows, never the list: the core's rows, their order and their IDs
// stay as the engine made them, and the commands map the view's rows back to the list's.

#include <QSet>
#include <QSortFilterProxyModel>
#include <QStringList>
#include <optional>

#include "gui/result_list_model.h"

namespace fw::gui {

struct ViewFilter {
    QStringList words;               // each must occur in the name, letter case ignored
    std::optional<double> minBytes;  // a size range; a row whose size reads as nothing is then hidden
    std::optional<double> maxBytes;
    std::optional<QSet<QString>> sites;  // the sites to show; all when not set

    bool IsEmpty() const { return words.isEmpty() && !minBytes && !maxBytes && !sites; }
};

class ResultViewProxy final : public QSortFilterProxyModel {
    Q_OBJECT
  public:
    // Columns of the list that the filter reads: the name, and (-1 where the list has none) the size and
    // the site.
    ResultViewProxy(ResultListModel* source, int sizeColumn, int siteColumn, QObject* parent);

    void SetFilter(ViewFilter filter);
    const ViewFilter& Filter() const { return filter_; }
    ResultListModel* Source() const { return source_; }

  protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;
    bool lessThan(const QModelIndex& left, const QModelIndex& right) const override;

  private:
    ResultListModel* source_;
    const int sizeColumn_;
    const int siteColumn_;
    ViewFilter filter_;
};

// The words of a filter text: split at blanks, empty words dropped.
QStringList FilterWords(const QString& text);

}  // namespace fw::gui
