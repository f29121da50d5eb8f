#pragma once

// `UpdateUrl`: the download address of the new build, "list[0].url" of the last check answer, empty
// until an answer has been read. CheckForUpdate writes it on its thread; the window's "立即更新" button
// reads it on the GUI thread whenever it is clicked. Both calls are safe from any thread.

#include <mutex>

#include "util/types.h"

namespace fw {

class UpdateUrl {
  public:
    void Set(Text url);
    Text Get() const;

  private:
    mutable std::mutex mutex_;
    Text url_;
};

}  // namespace fw
