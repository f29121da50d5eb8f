#pragma once

// The command line's and the tests' update window: remembers what the update threads did to it.
// Thread-safe.

#include <mutex>

#include "update/update_window.h"

namespace fw {

enum class UpdateWindowState {
    Hidden,     // loaded, not shown: what start-up leaves
    Shown,      // the check found a new build
    Destroyed,  // no new build, no usable answer, or closed
};

class MemoryUpdateWindow final : public UpdateWindow {
  public:
    void ShowWithBeep() override;
    void Destroy() override;
    void SetNewVersionText(const Text& text) override;

    UpdateWindowState State() const;
    int BeepCount() const;
    // What "编辑框_新版本" holds: writes after Destroy did not reach it.
    Text NewVersionText() const;
    // The text of the last SetNewVersionText call, also one that came after Destroy: what the box would
    // show had the window lived. The command line prints this, so that its output does not depend on
    // which of the two update threads ended first.
    Text LastNewVersionTextSent() const;

  private:
    mutable std::mutex mutex_;
    UpdateWindowState state_ = UpdateWindowState::Hidden;
    int beeps_ = 0;
    Text text_;
    Text lastSent_;
};

}  // namespace fw
