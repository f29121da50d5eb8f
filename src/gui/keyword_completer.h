#pragma once

// The search box's memory: it offers the last 20 keywords searched as the user types (any part of a
// keyword matches), shows them all on the Down key, and its last item "清除搜索记录" forgets them. The
// keywords live in the settings file (see app/search_history.h).

#include <QCompleter>
#include <QLineEdit>
#include <QStringListModel>
#include <filesystem>

namespace fw::gui {

class KeywordCompleter final : public QObject {
    Q_OBJECT
  public:
    KeywordCompleter(QLineEdit* box, std::filesystem::path iniPath);

    // Called when a search starts with `keyword`.
    void Remember(const QString& keyword);
    QStringList Offered() const { return model_->stringList(); }
    QCompleter* Completer() const { return completer_; }

    static QString ClearItem();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void Reload();
    void OnActivated(const QString& text);

    QLineEdit* box_;
    const std::filesystem::path iniPath_;
    QStringListModel* model_;
    QCompleter* completer_;
};

}  // namespace fw::gui
