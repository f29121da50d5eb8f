#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <future>
#include <mutex>
#include <thread>

#include "search/memory_ports.h"
#include "search/search_engine.h"
#include "support/fake_settings.h"
#include "util/code_page.h"

namespace fw {
namespace {

using namespace std::chrono_literals;

// A status bar that can hold up the thread writing to it, to line up two refreshes the way two workers
// ending at the same moment can.
class HeldStatusBar final : public StatusBar {
  public:
    void SetPaneText(int pane, const Text& text) override {
        std::unique_lock lock(mutex_);
        if (holdNextWrite_) {
            holdNextWrite_ = false;
            held_ = true;
            changed_.notify_all();
            changed_.wait_for(lock, 500ms, [this] { return released_; });
        }
        panes_[static_cast<std::size_t>(pane)] = text;
    }
    void HoldNextWrite() {
        std::lock_guard guard(mutex_);
        holdNextWrite_ = true;
    }
    void WaitUntilHeld() {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] { return held_; });
    }
    void Release() {
        std::lock_guard guard(mutex_);
        released_ = true;
        changed_.notify_all();
    }
    Text Pane(int pane) const {
        std::lock_guard guard(mutex_);
        return panes_[static_cast<std::size_t>(pane)];
    }

  private:
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    bool holdNextWrite_ = false;
    bool held_ = false;
    bool released_ = false;
    std::array<Text, kStatusPaneCount> panes_;
};

TEST(RefreshStatusSummary, TheLastRefreshToCountIsTheLastToWrite) {
    auto statusBar = std::make_shared<HeldStatusBar>();
    auto engine = SearchEngine::Create(
        EnginePorts{std::make_shared<test::FakeSettings>(), statusBar, std::make_shared<MemoryRunButtons>(),
                    std::make_shared<MemoryTabSwitcher>()},
        SiteAddresses());
    engine->PlayList().AppendRow("1");

    // A worker counts one row and is held up just before it writes.
    statusBar->HoldNextWrite();
    auto first = std::async(std::launch::async, [&] { engine->RefreshStatusSummary(); });
    statusBar->WaitUntilHeld();

    // Meanwhile another worker lists a row and refreshes.
    engine->PlayList().AppendRow("2");
    auto second = std::async(std::launch::async, [&] { engine->RefreshStatusSummary(); });
    second.wait_for(300ms);
    statusBar->Release();
    first.get();
    second.get();

    EXPECT_EQ(GbkToUtf8(statusBar->Pane(1)), " 在线播放： 2  条");
}

}  // namespace
}  // namespace fw
