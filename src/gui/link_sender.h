#pragma once

// Sends magnet links from the lists to the download client that the settings page names (which tells it
// of every change through SetClient), on a worker, and says in the status bar's message area how it went
// ("已发送 3 个链接到 qBittorrent", "发送失败：用户名或密码错误"). The GUI thread never waits on a client: a
// send that the user starts while another is still on its way waits its turn, so links reach the client in
// the order the user sent them and a client that does not answer is never asked twice at once. Once the
// client has refused the log-in, no further send logs in with the same settings (qBittorrent bans an
// address for an hour after five failed log-ins): they fail at once until the settings change or a
// connection test of them succeeds. Only magnet links and web addresses (a .torrent file's) go out; any
// other text of a row is a page's, and fails here without being sent.

#include <QObject>
#include <QPointer>
#include <QString>
#include <deque>
#include <memory>
#include <vector>

#include "app/client_settings.h"
#include "clients/send_links.h"
#include "search/worker_threads.h"
#include "util/types.h"

namespace fw::gui {

class GuiQueue;
class StatusMessage;

class LinkSender final : public QObject {
    Q_OBJECT
  public:
    LinkSender(std::shared_ptr<GuiQueue> queue, WorkerThreads& workers, StatusMessage& messages,
               QObject* parent);

    // Where links go from now on; "系统" (the start) sends nothing. Also after a connection test of the
    // same settings has logged in: a log-in refused before is then tried again.
    void SetClient(const ClientSettings& client);
    // Whether a client is named (a type other than "系统").
    bool ClientSet() const { return client_.kind != ClientKind::System; }

    // Sends `links` (GBK, in this order) to the client the settings name now, in one session. `copied`:
    // the user's command also put the link on the clipboard, which the message then says.
    void Send(const TextList& links, bool copied);

  signals:
    void clientChanged();

  private:
    struct Batch {
        ClientSettings settings;
        TextList links;
        std::vector<bool> sendable;  // a magnet link or a web address
        bool copied = false;
        int clientGeneration = 0;  // which SetClient the settings came from
    };

    void StartNext();
    void Finish(const Batch& batch, const std::vector<SendOutcome>& outcomes);
    // Every link of `batch` failed with `words`, without a word to the client.
    void FailUntried(const Batch& batch, const Text& words);

    ClientSettings client_;
    int clientGeneration_ = 0;   // grows with every SetClient
    bool loginRefused_ = false;  // by the client, with the settings of this generation
    std::shared_ptr<GuiQueue> queue_;
    WorkerThreads& workers_;
    QPointer<StatusMessage> messages_;
    std::deque<Batch> waiting_;
    bool sending_ = false;
};

}  // namespace fw::gui
