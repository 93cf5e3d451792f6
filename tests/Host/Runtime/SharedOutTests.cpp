#include <gtest/gtest.h>

#include <atomic>
#include <cstddef>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "Host/Runtime/SharedOut.h"
#include "tests/Support/ThreadCount.h"

namespace {

// How many times each index was run.
using TRuns = std::vector<std::atomic<int>>;

bool EachOnce(const TRuns& runs)
{
    for (const std::atomic<int>& n : runs)
        if (n.load() != 1)
            return false;
    return true;
}

}  // namespace

// Every index is run once, by calls one after another, from inside another call's work (whose
// helpers are taken meanwhile) and from several threads at once (the helpers are kept between
// calls).
TEST(SharedOut, EachIndexIsRunOnce)
{
    const struct {
        size_t threads, count, chunk;
    } cases[] = {{1, 10, 1}, {4, 1000, 7}, {8, 3, 1}, {4, 0, 1}, {3, 64, 64}};
    for (int round = 0; round < 2; ++round)
        for (const auto& c : cases) {
            SCOPED_TRACE(std::to_string(c.threads) + " threads, " + std::to_string(c.count) + " indexes");
            TRuns runs(c.count);
            RunSharedOut(c.threads, c.count, c.chunk, [&](size_t i) { ++runs[i]; });
            EXPECT_TRUE(EachOnce(runs));
        }

    constexpr size_t outer = 12, inner = 50;
    TRuns nested(outer * inner);
    RunSharedOut(4, outer, 1, [&](size_t i) { RunSharedOut(4, inner, 1, [&](size_t k) { ++nested[i * inner + k]; }); });
    EXPECT_TRUE(EachOnce(nested));

    constexpr size_t callers = 6, count = 500;
    std::vector<TRuns> side(callers);
    for (TRuns& runs : side)
        runs = TRuns(count);
    std::vector<std::thread> threads;
    for (size_t t = 0; t < callers; ++t)
        threads.emplace_back([&side, t] { RunSharedOut(4, count, 3, [&](size_t i) { ++side[t][i]; }); });
    for (std::thread& thread : threads)
        thread.join();
    for (size_t t = 0; t < callers; ++t)
        EXPECT_TRUE(EachOnce(side[t])) << "caller " << t;
}

// The helper wraps each helping thread's share, on that thread; the calling thread's share runs
// without it.
TEST(SharedOut, TheHelperWrapsEachHelpingThreadsShare)
{
    thread_local bool inHelper = false;
    for (int round = 0; round < 2; ++round) {
        const std::thread::id caller = std::this_thread::get_id();
        std::atomic<int> helped{0}, done{0}, outOfPlace{0};
        RunSharedOut(
            4, 400, 1,
            [&](size_t) {
                ++done;
                if ((std::this_thread::get_id() == caller) == inHelper)
                    ++outOfPlace;
            },
            [&](const std::function<void()>& run) {
                ++helped;
                inHelper = true;
                run();
                inHelper = false;
            });
        EXPECT_EQ(done.load(), 400);
        EXPECT_EQ(outOfPlace.load(), 0);
        EXPECT_LE(helped.load(), 3);
    }
}

// Helpers started ahead serve the next call on as many threads: it starts none of its own.
TEST(SharedOut, HelpersStartedAheadServeTheNextCall)
{
    if (ThreadCount() < 0)
        GTEST_SKIP() << "the system does not count the threads";
    // More threads than the other tests ask for: their calls have started fewer helpers.
    constexpr size_t threads = 24;
    StartSharedOutHelpers(threads);
    const int started = ThreadCount();
    std::atomic<int> helpers{0};
    TRuns runs(threads * 50);
    RunSharedOut(
        threads, runs.size(), 1, [&](size_t i) { ++runs[i]; },
        [&](const std::function<void()>& run) {
            ++helpers;
            run();
        });
    EXPECT_TRUE(EachOnce(runs));
    EXPECT_EQ(helpers.load(), static_cast<int>(threads) - 1);
    EXPECT_EQ(ThreadCount(), started);
}

// A call on more threads than its work has chunks takes a helper for each chunk but its own at
// most, and starts no more: -j 100000 over a few chunks of work costs what the work costs.
TEST(SharedOut, ACallTakesNoMoreHelpersThanItsWorkHasChunks)
{
    const struct {
        size_t threads, count, chunk;
        int helpers;  // at most
    } cases[] = {{100000, 3, 1, 2}, {100000, 10, 5, 1}, {100000, 1, 1, 0}, {100000, 0, 1, 0}, {4, 1000, 1, 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.threads) + " threads, " + std::to_string(c.count) + " indexes");
        const int before = ThreadCount();
        std::atomic<int> helpers{0};
        TRuns runs(c.count);
        RunSharedOut(
            c.threads, c.count, c.chunk, [&](size_t i) { ++runs[i]; },
            [&](const std::function<void()>& run) {
                ++helpers;
                run();
            });
        EXPECT_TRUE(EachOnce(runs));
        EXPECT_LE(helpers.load(), c.helpers);
        EXPECT_LE(ThreadCount() - before, c.helpers);
    }
}
