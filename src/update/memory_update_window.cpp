#include "update/memory_update_window.h"

namespace fw {

void MemoryUpdateWindow::ShowWithBeep() {
    std::lock_guard guard(mutex_);
    if (state_ == UpdateWindowState::Destroyed) {
        return;
    }
    ++beeps_;
    state_ = UpdateWindowState::Shown;
}

void MemoryUpdateWindow::Destroy() {
    std::lock_guard guard(mutex_);
    state_ = UpdateWindowState::Destroyed;
}

void MemoryUpdateWindow::SetNewVersionText(const Text& text) {
    std::lock_guard guard(mutex_);
    lastSent_ = text;
    if (state_ != UpdateWindowState::Destroyed) {
        text_ = text;
    }
}

UpdateWindowState MemoryUpdateWindow::State() const {
    std::lock_guard guard(mutex_);
    return state_;
}

int MemoryUpdateWindow::BeepCount() const {
    std::lock_guard guard(mutex_);
    return beeps_;
}

Text MemoryUpdateWindow::NewVersionText() const {
    std::lock_guard guard(mutex_);
    return text_;
}

Text MemoryUpdateWindow::LastNewVersionTextSent() const {
    std::lock_guard guard(mutex_);
    return lastSent_;
}

}  // namespace fw
