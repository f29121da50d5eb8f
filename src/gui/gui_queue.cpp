#include "gui/gui_queue.h"

#include <QThread>
#include <utility>

namespace fw::gui {

std::shared_ptr<GuiQueue> GuiQueue::Create() {
    // The last owner may be a worker thread; a QObject must be deleted on its own thread, so that case
    // leaves the deletion to the GUI thread's loop.
    return std::shared_ptr<GuiQueue>(new GuiQueue(), [](GuiQueue* queue) {
        if (QThread::currentThread() == queue->thread()) {
            delete queue;
        } else {
            queue->deleteLater();
        }
    });
}

void GuiQueue::Post(std::function<void()> work) {
    bool notify = false;
    {
        std::lock_guard guard(mutex_);
        pending_.push_back(std::move(work));
        notify = !std::exchange(drainPosted_, true);
    }
    if (notify) {
        // By name, so that no functor made on this thread is read on the GUI thread outside our lock.
        QMetaObject::invokeMethod(this, "Drain", Qt::QueuedConnection);
    }
}

void GuiQueue::Drain() {
    std::vector<std::function<void()>> batch;
    {
        std::lock_guard guard(mutex_);
        batch.swap(pending_);
        drainPosted_ = false;
    }
    for (auto& work : batch) {
        work();
    }
}

}  // namespace fw::gui
