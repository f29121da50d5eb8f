#pragma once

// The settings page's group "下载工具": where magnet links go (gui/link_sender.h sends them). "系统" hands
// them to the desktop's magnet handler as the program always did; aria2, qBittorrent and Transmission get
// them through their remote interface, at the address, with the log-in, folder and paused choice given here.
// Every change is written at once to the settings file's section "下载工具" (the file readable by its owner
// only once it holds a password), and the next send takes what the controls hold. "测试连接" logs in on a
// worker and says what answered; its result belongs to the settings it tried, so any change clears it and a
// late answer about settings no longer shown is dropped.
//
// The password shows as dots unless the user reveals it, and it is never put into any other text of the
// window (a label, a tooltip, an accessible name).

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <filesystem>
#include <memory>

#include "app/client_settings.h"
#include "search/worker_threads.h"

namespace fw::gui {

class GuiQueue;
class LinkSender;

class DownloadClientPanel final : public QGroupBox {
    Q_OBJECT
  public:
    // Reads the section into the controls (writing nothing), hands it to `sender`, and adds the group to
    // `area`'s layout, below what that holds already.
    DownloadClientPanel(QWidget* area, std::filesystem::path iniPath, std::shared_ptr<GuiQueue> queue,
                        WorkerThreads& workers, LinkSender& sender);

    // What the controls hold now: the client a send goes to.
    ClientSettings Client() const;

  private:
    void OnChanged();
    // The address's usual value, which controls apply to the type (the others grey), and what the password
    // is called.
    void ShowKind();
    void ForgetCheck();
    void StartCheck();
    void ShowCheck(const QString& words, bool connected);
    // `words` under the button, green when `good`, else red.
    void ShowWords(const QString& words, bool good);

    const std::filesystem::path iniPath_;
    std::shared_ptr<GuiQueue> queue_;
    WorkerThreads& workers_;
    LinkSender& sender_;
    QComboBox* kind_;
    QLineEdit* address_;
    QLineEdit* user_;
    QLabel* passwordLabel_;
    QLineEdit* password_;
    QCheckBox* showPassword_;
    QLineEdit* saveFolder_;
    QCheckBox* addPaused_;
    QPushButton* check_;
    QLabel* checkResult_;
    int checkGeneration_ = 0;  // grows with every change of the settings
    bool checking_ = false;    // a test of the settings shown is on its way
};

}  // namespace fw::gui
