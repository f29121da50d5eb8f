#pragma once

// The update window " 检测更新 1.0": the new version's notes and two buttons, "立即更新" (hands the new
// build's address to the desktop, whose browser downloads it outside the program) and "暂不更新" (destroys
// the window). The main window loads it hidden and modeless at start; loading starts the update check,
// which later shows it with a beep or destroys it. Its close box destroys it too.

#include <QDialog>
#include <QPlainTextEdit>
#include <QPointer>
#include <functional>
#include <memory>

#include "gui/desktop_links.h"
#include "search/worker_threads.h"
#include "update/update_check.h"
#include "update/update_url.h"
#include "update/update_window.h"

namespace fw::gui {

class GuiQueue;

class UpdateDialog final : public QDialog {
    Q_OBJECT
  public:
    struct Setup {
        std::shared_ptr<GuiQueue> queue;
        UpdateEndpoints endpoints;
        DesktopOpener openOnDesktop;
        std::function<void()> beep;
        std::filesystem::path programFile = kRunningProgramFile;
    };

    // Loads the window hidden, owned by `owner`, and starts the update check on `workers`.
    static UpdateDialog* Load(QWidget* owner, Setup setup, WorkerThreads& workers);

    void SetNotes(const QString& text);
    const UpdateUrl& DownloadAddress() const { return *updateUrl_; }

  private:
    UpdateDialog(QWidget* owner, std::shared_ptr<UpdateUrl> updateUrl, DesktopOpener openOnDesktop);
    void StartDownload();

    std::shared_ptr<UpdateUrl> updateUrl_;
    DesktopOpener openOnDesktop_;
    QPlainTextEdit* notes_;
};

// The update check's port on the window: each call goes to the GUI thread; once the window is gone, a call
// does nothing.
class WidgetUpdateWindow final : public UpdateWindow,
                                 public std::enable_shared_from_this<WidgetUpdateWindow> {
  public:
    WidgetUpdateWindow(std::shared_ptr<GuiQueue> queue, UpdateDialog* dialog, std::function<void()> beep);
    void ShowWithBeep() override;
    void Destroy() override;
    void SetNewVersionText(const Text& text) override;

  private:
    const std::shared_ptr<GuiQueue> queue_;
    QPointer<UpdateDialog> dialog_;  // read on the GUI thread only
    const std::function<void()> beep_;
};

}  // namespace fw::gui
