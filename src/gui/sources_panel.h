#pragma once

// The settings page's group "来源站点": every source a search reads, in its order (the four built-in sites,
// then the user's definition files), each with its name, kind, origin (内置 / 用户 / 替换内置), an on/off
// box and "检测"; the files that could not be used, in red under the list; and "打开来源文件夹",
// "重新载入" and "添加 Torznab 索引器…". A built-in site's box is the one the page places above (the
// two stay alike); any other source's choice goes to the settings file's section "其他站点".

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QStringList>
#include <QTableWidget>
#include <filesystem>
#include <memory>

#include "gui/desktop_links.h"
#include "search/search_engine.h"
#include "search/worker_threads.h"
#include "sources/source_catalog.h"

namespace fw::gui {

class GuiQueue;
class SettingsPage;

class SourcesPanel final : public QGroupBox {
    Q_OBJECT
  public:
    enum Column { kOn, kLabel, kKind, kOrigin, kFile, kProbe, kResult, kColumnCount };

    SourcesPanel(SettingsPage& page, std::filesystem::path iniPath, std::shared_ptr<SearchEngine> engine,
                 std::shared_ptr<GuiQueue> queue, WorkerThreads& workers, DesktopOpener openOnDesktop);

    // Reads the folder again and shows what is there now.
    void Reload();
    // The sources' labels, in their order.
    QStringList Labels() const;
    std::filesystem::path Folder() const;

    QTableWidget* Table() const { return table_; }
    QLabel* Problems() const { return problems_; }
    // The row of the source labelled `label`; -1 when there is none.
    int RowOf(const QString& label) const;
    QCheckBox* OnBox(int row) const;
    QPushButton* ProbeButton(int row) const;
    QString ProbeResultText(int row) const;
    // Tries the source of `row` in the background, as its "检测" button does.
    void StartProbe(int row);

  signals:
    // The labels of every source, in their order, after each reading.
    void sourcesChanged(const QStringList& labels);

  private:
    void ShowCatalog();
    void SetOn(int row, bool on);
    void OpenFolder();
    void AddTorznab();

    SettingsPage& page_;
    const std::filesystem::path iniPath_;
    std::shared_ptr<SearchEngine> engine_;
    std::shared_ptr<GuiQueue> queue_;
    WorkerThreads& workers_;
    DesktopOpener openOnDesktop_;
    SourceCatalog catalog_;
    // Grows with every reading: the answer of a probe started before it belongs to a list no longer shown.
    int generation_ = 0;

    QTableWidget* table_;
    QLabel* problems_;
    QPushButton* openFolder_;
    QPushButton* reload_;
    QPushButton* addTorznab_;
    QLabel* folderNote_;
};

}  // namespace fw::gui
