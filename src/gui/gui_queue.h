#pragma once

// Hands work from any thread to the GUI thread without waiting for it. Worker threads write to the window
// (status panes, run buttons, rows, posters) through this queue: the work is kept under a std::mutex and
// the GUI thread is told by one queued call per batch, so everything a worker hands over is published
// through a lock that the race detector sees, and writes run on the GUI thread in the order they came.
//
// Shared ownership: ports and list notices keep the queue alive for as long as a worker may post to it.
// Work posted after the GUI thread's loop has ended is never run.

#include <QObject>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace fw::gui {

class GuiQueue final : public QObject {
    Q_OBJECT
  public:
    // Must be made on the GUI thread.
    static std::shared_ptr<GuiQueue> Create();

    // Any thread; returns at once. `work` runs later on the GUI thread.
    void Post(std::function<void()> work);

    // GUI thread: runs everything posted so far (tests use it to let the window catch up).
    Q_INVOKABLE void Drain();

  private:
    GuiQueue() = default;

    std::mutex mutex_;
    std::vector<std::function<void()>> pending_;
    bool drainPosted_ = false;
};

}  // namespace fw::gui
