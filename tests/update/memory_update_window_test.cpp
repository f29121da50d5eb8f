#include "update/memory_update_window.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace fw {
namespace {

TEST(MemoryUpdateWindow, NothingReachesADestroyedWindow) {
    MemoryUpdateWindow window;
    window.SetNewVersionText("notes");
    EXPECT_EQ(window.State(), UpdateWindowState::Hidden);
    window.Destroy();
    window.SetNewVersionText("late notes");
    window.ShowWithBeep();
    EXPECT_EQ(window.State(), UpdateWindowState::Destroyed);
    EXPECT_EQ(window.BeepCount(), 0);
    EXPECT_EQ(window.NewVersionText(), "notes");
    EXPECT_EQ(window.LastNewVersionTextSent(), "late notes");
}

TEST(MemoryUpdateWindow, TakesCallsFromBothUpdateThreadsAtOnce) {
    MemoryUpdateWindow window;
    std::vector<std::thread> threads;
    threads.emplace_back([&] {
        for (int i = 0; i < 1000; ++i) {
            window.SetNewVersionText("text " + std::to_string(i));
        }
    });
    threads.emplace_back([&] { window.ShowWithBeep(); });
    for (auto& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(window.State(), UpdateWindowState::Shown);
    EXPECT_EQ(window.BeepCount(), 1);
    EXPECT_EQ(window.NewVersionText(), "text 999");
}

}  // namespace
}  // namespace fw
