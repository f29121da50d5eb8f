// A soak of the whole search engine: 50 searches in a row on one engine against the fixture sites, each
// next one started as soon as the one before has ended (its workers still fetching), with hostile answers
// mixed in: broken, endless, stalling and overlong pages, different on every site and run. What it shows:
// the heap in use after the last run against after the first (the same mix of sites, each started on an
// idle engine and measured once its workers are through), the threads left beyond those the sites
// themselves run, and that every run's lock is free at the end. The resident size is shown too, but the
// fixture sites live in the same process and build pages of up to 100 MB, so it is theirs as much as the
// program's.

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <array>
#include <chrono>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "support/engine_harness.h"
#include "support/fixture_sites.h"
#include "support/process_memory.h"
#include "support/scoped_net_limits.h"

namespace {

using namespace fw;
using namespace std::chrono_literals;
using test::FixtureSite;
using test::HostileMode;

constexpr int kRuns = 50;

// Run i gives site s the mode kMix[(i + 3 * s) % size]; runs 1 and 50 get the same mix, as 49 is a
// multiple of the cycle.
constexpr std::array<HostileMode, 7> kMix = {
    HostileMode::None,   HostileMode::Truncated, HostileMode::InvalidUtf8, HostileMode::Endless,
    HostileMode::Binary, HostileMode::Stall,     HostileMode::ManyResults,
};
// The video sites follow every hit to a detail page; a search page of a hundred thousand hits would keep
// a worker reading 500 detail pages, one stall after another once the mode changes under it, for minutes
// (see OnlinePlayHostile in the tests for that case alone).
constexpr std::array<HostileMode, 7> kPlayMix = {
    HostileMode::None,          HostileMode::Stall,  HostileMode::EmptyBody, HostileMode::None,
    HostileMode::EndlessDetail, HostileMode::Binary, HostileMode::None,
};
constexpr FixtureSite kSites[] = {FixtureSite::Btrabbit, FixtureSite::Zzs,      FixtureSite::Dss,
                                  FixtureSite::Btbook,   FixtureSite::Play7dds, FixtureSite::Lexiang};

double HeapInUseMb() {
    const struct mallinfo2 info = mallinfo2();
    return static_cast<double>(info.uordblks + info.hblkhd) / (1024.0 * 1024.0);
}

int ThreadCount() {
    int threads = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/task")) {
        ++threads;
    }
    return threads;
}

// Threads that end by themselves (the sites' connection threads, the last workers) get a moment to go.
int ThreadsAfterSettling(int baseline) {
    const auto giveUp = std::chrono::steady_clock::now() + 10s;
    int threads = ThreadCount();
    while (threads > baseline && std::chrono::steady_clock::now() < giveUp) {
        std::this_thread::sleep_for(50ms);
        threads = ThreadCount();
    }
    return threads;
}

struct Settled {
    int threads;
    double heapMb;
    double residentMb;
};

// Waits for the run's workers and for the sites' own connection threads to end, drops the sites' records
// of the requests they served (theirs, not the program's) and hands freed memory back, so that the heap
// measured is the program's own.
Settled SettleAndMeasure(test::EngineHarness& harness, test::FixtureSites& sites, int baselineThreads) {
    harness.engine->Workers().WaitUntilIdle();
    const int threads = ThreadsAfterSettling(baselineThreads);
    sites.ForgetRequests();
    malloc_trim(0);
    return {threads, HeapInUseMb(), test::ResidentMegabytes()};
}

void MixHostileModes(test::FixtureSites& sites, int run) {
    for (std::size_t s = 0; s < std::size(kSites); ++s) {
        const bool play = kSites[s] == FixtureSite::Play7dds || kSites[s] == FixtureSite::Lexiang;
        const auto& mix = play ? kPlayMix : kMix;
        sites.SetHostile(kSites[s], mix[(static_cast<std::size_t>(run) + 3 * s) % mix.size()]);
    }
}

// Starts a run and returns once it has ended for the user (the search button is back), with its lock.
std::shared_ptr<std::mutex> RunUntilItEnds(test::EngineHarness& harness, const Text& keyword) {
    const auto previousRun = harness.engine->CurrentRun();
    harness.engine->StartSearch(keyword);
    while (harness.engine->CurrentRun() == previousRun ||
           !harness.buttons->State(RunButton::Search).visible) {
        std::this_thread::sleep_for(1ms);
    }
    return harness.engine->CurrentRunLock();
}

void BM_FiftySearchesWithHostileSitesMixedIn(benchmark::State& state) {
    // Stalling and endless answers end within seconds, and a page is read up to 1 MiB.
    const test::ScopedNetLimits quick(test::QuickNetLimits(1024 * 1024));
    test::FixtureSites sites;
    for (auto _ : state) {
        test::EngineHarness harness(sites);
        harness.settings->SetChecked(CheckBox::Zzs, true);
        harness.settings->SetNumber(NumberBox::Pages, 3);
        harness.settings->SetNumber(NumberBox::Threads, 5);
        harness.settings->SetNumber(NumberBox::Interval, 100);
        const int baselineThreads = ThreadCount();

        std::vector<std::shared_ptr<std::mutex>> runLocks;
        Settled first{};
        int firstRows = 0;
        for (int run = 1; run <= kRuns; ++run) {
            if (run == kRuns) {
                // The last run starts on an idle engine like the first, so that no late rows of the run
                // before land in the list that is measured.
                harness.engine->Workers().WaitUntilIdle();
            }
            MixHostileModes(sites, run);
            runLocks.push_back(RunUntilItEnds(harness, "abc " + std::to_string(run % 7)));
            if (run == 1) {
                // Measured once its workers are through, like the last one below; every later run starts
                // as soon as the one before has ended, its workers still fetching.
                first = SettleAndMeasure(harness, sites, baselineThreads);
                firstRows = harness.engine->MagnetList().RowCount() + harness.engine->PlayList().RowCount();
            }
        }
        const Settled last = SettleAndMeasure(harness, sites, baselineThreads);
        const int lastRows = harness.engine->MagnetList().RowCount() + harness.engine->PlayList().RowCount();

        int locksFree = 0;
        for (const auto& lock : runLocks) {
            if (lock->try_lock()) {
                lock->unlock();
                ++locksFree;
            }
        }
        state.counters["runs"] = kRuns;
        state.counters["heap_first_MB"] = first.heapMb;
        state.counters["heap_last_MB"] = last.heapMb;
        state.counters["heap_last_over_first"] = last.heapMb / first.heapMb;
        state.counters["rss_first_MB"] = first.residentMb;
        state.counters["rss_last_MB"] = last.residentMb;
        state.counters["rows_first_run"] = firstRows;
        state.counters["rows_last_run"] = lastRows;
        state.counters["threads_left"] = last.threads - baselineThreads;
        state.counters["live_workers"] = harness.engine->Workers().Live();
        state.counters["run_locks_free"] = locksFree;
    }
}
BENCHMARK(BM_FiftySearchesWithHostileSitesMixedIn)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
