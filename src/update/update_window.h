#pragma once

// The update window as the update check sees it: shown with a beep when the service names a new build,
// destroyed when it does not, and the notes box "编辑框_新版本" written by the release-notes request.
//
// Threads: every call comes from one of the two update threads (CheckForUpdate, FetchReleaseNotes),
// both running at once, at any time after the window was loaded. An implementation never blocks the
// caller for long; the window's implementation hands each call to the GUI thread and returns.
//
// Once the window is destroyed (by the check, by "暂不更新" or by its close box) it stays destroyed: a
// later call has no effect and must not crash. The notes may arrive before the window is shown, while it
// is still hidden; the box then holds them when it appears.

#include "util/types.h"

namespace fw {

class UpdateWindow {
  public:
    virtual ~UpdateWindow() = default;

    // Sounds the system's default beep and makes the window visible (modeless).
    virtual void ShowWithBeep() = 0;

    // Destroys the window for good.
    virtual void Destroy() = 0;

    // Sets the text of "编辑框_新版本".
    virtual void SetNewVersionText(const Text& text) = 0;
};

}  // namespace fw
