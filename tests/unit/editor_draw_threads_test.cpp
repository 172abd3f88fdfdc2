// The drawing threads of the redraw pass: every drawing runs exactly once, the call returns
// only when all of them are done, each finish follows its drawing in the order given, one
// drawing stays on the calling thread, and the number of threads can be changed between
// batches.
#include "editor/draw_threads.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <sched.h>

namespace {

class DrawThreadsTest : public ::testing::Test {
protected:
    void TearDown() override { setDrawThreadCount(countAtStart); }
    const int countAtStart = drawThreadCount();
};

TEST_F(DrawThreadsTest, EveryDrawingRunsOnceAndIsDoneOnReturn) {
    for (const int threads : {1, 2, 3, MaxDrawThreads}) {
        setDrawThreadCount(threads);
        EXPECT_EQ(drawThreadCount(), threads);
        // Many batches in a row, of every size a pass can have and more, so that a batch
        // that begins while a worker still holds the last one shows.
        for (int round = 0; round < 50; ++round)
            // Up to 15: a redraw pass's seven views less one and eight bands.
            for (int count = 0; count <= 15; ++count) {
                std::array<int, 16> runs{};
                runDrawings(count, [&runs](int index) {
                    // Not atomic: a drawing that ran twice at once, or one still running when
                    // runDrawings returned, is a race the thread sanitizer reports.
                    runs[static_cast<std::size_t>(index)] += 1;
                    if (index == 0)
                        std::this_thread::sleep_for(std::chrono::microseconds(50));
                });
                for (int index = 0; index < 16; ++index)
                    ASSERT_EQ(runs[static_cast<std::size_t>(index)], index < count ? 1 : 0)
                        << threads << " threads, " << count << " drawings, drawing " << index;
            }
    }
}

TEST_F(DrawThreadsTest, NewThreadsWaitForTheirFirstBatch) {
    // Threads made for a new count must take part in the next batch only, counted as the
    // others are: one that took the batch before for its own would let runDrawings return
    // while it still draws.
    for (int round = 0; round < 300; ++round) {
        setDrawThreadCount(2 + round % (MaxDrawThreads - 1));
        for (const int count : {2, 7, 3}) {
            std::array<int, 7> runs{};
            runDrawings(count, [&runs](int index) {
                std::this_thread::sleep_for(std::chrono::microseconds(20));
                runs[static_cast<std::size_t>(index)] += 1;
            });
            for (int index = 0; index < 7; ++index)
                ASSERT_EQ(runs[static_cast<std::size_t>(index)], index < count ? 1 : 0)
                    << "round " << round << ", " << count << " drawings, drawing " << index;
        }
    }
}

TEST_F(DrawThreadsTest, FinishesFollowTheirDrawingsInTheGivenOrderOnTheCallingThread) {
    const std::thread::id caller = std::this_thread::get_id();
    // The redraw pass's order (the first drawing finished last), its reverse, and a mix.
    const std::vector<std::vector<int>> orders = {
        {1, 2, 3, 4, 5, 6, 0}, {6, 5, 4, 3, 2, 1, 0}, {3, 0, 6, 1, 5, 2, 4}, {1, 0}, {0}};
    for (const int threads : {1, 2, 4, MaxDrawThreads}) {
        setDrawThreadCount(threads);
        for (int round = 0; round < 40; ++round)
            for (const std::vector<int>& order : orders) {
                const auto count = static_cast<int>(order.size());
                std::array<int, 7> drawn{};
                std::vector<int> finished;
                runDrawings(
                    count,
                    [&drawn, round](int index) {
                        // Drawings of different lengths, so that they end in any order.
                        std::this_thread::sleep_for(
                            std::chrono::microseconds((index * 37 + round * 11) % 90));
                        drawn[static_cast<std::size_t>(index)] += 1;
                    },
                    order,
                    [&](int index) {
                        EXPECT_EQ(std::this_thread::get_id(), caller);
                        EXPECT_EQ(drawn[static_cast<std::size_t>(index)], 1)
                            << "finished before its drawing returned: " << index;
                        finished.push_back(index);
                    });
                ASSERT_EQ(finished, order) << threads << " threads";
                for (int index = 0; index < count; ++index)
                    ASSERT_EQ(drawn[static_cast<std::size_t>(index)], 1) << index;
            }
    }
}

TEST_F(DrawThreadsTest, DrawingsShareTheThreads) {
    setDrawThreadCount(MaxDrawThreads);
    std::mutex guard;
    std::set<std::thread::id> seen;
    std::atomic<int> waiting{0};
    // Each drawing waits until two are running at once, which one thread could never reach.
    runDrawings(2, [&](int) {
        {
            const std::lock_guard hold(guard);
            seen.insert(std::this_thread::get_id());
        }
        waiting.fetch_add(1);
        while (waiting.load() < 2)
            std::this_thread::yield();
    });
    EXPECT_EQ(seen.size(), 2u);
}

TEST_F(DrawThreadsTest, OneDrawingOrOneThreadStaysOnTheCallingThread) {
    const std::thread::id caller = std::this_thread::get_id();
    for (const auto& [threads, count] :
         std::vector<std::pair<int, int>>{{MaxDrawThreads, 1}, {1, 7}}) {
        setDrawThreadCount(threads);
        std::vector<int> order;
        runDrawings(count, [&](int index) {
            EXPECT_EQ(std::this_thread::get_id(), caller);
            order.push_back(index);
        });
        std::vector<int> expected(static_cast<std::size_t>(count));
        for (int index = 0; index < count; ++index)
            expected[static_cast<std::size_t>(index)] = index;
        EXPECT_EQ(order, expected) << threads << " threads";
    }
}

TEST_F(DrawThreadsTest, TheCountIsClamped) {
    for (const auto& [asked, given] : std::vector<std::pair<int, int>>{
             {0, 1}, {-3, 1}, {1, 1}, {MaxDrawThreads, MaxDrawThreads}, {100, MaxDrawThreads}}) {
        setDrawThreadCount(asked);
        EXPECT_EQ(drawThreadCount(), given) << asked;
    }
}

// Without KAVREL_DRAW_THREADS the count is the cores the process may run on (so that under
// taskset no two drawing threads take turns on one core), clamped; the setting wins.
TEST_F(DrawThreadsTest, TheDefaultCountIsTheCoresThatMayBeUsed) {
    const char* setting = std::getenv("KAVREL_DRAW_THREADS");
    const std::string settingAtStart = setting != nullptr ? setting : "";
    cpu_set_t allowed;
    ASSERT_EQ(sched_getaffinity(0, sizeof allowed, &allowed), 0);
    std::vector<int> cores;
    for (int core = 0; core < CPU_SETSIZE; ++core)
        if (CPU_ISSET(core, &allowed))
            cores.push_back(core);
    unsetenv("KAVREL_DRAW_THREADS");
    for (const std::size_t kept : {std::size_t{1}, std::size_t{2}, std::size_t{3}, cores.size()}) {
        if (kept > cores.size())
            continue;
        cpu_set_t fewer;
        CPU_ZERO(&fewer);
        for (std::size_t k = 0; k < kept; ++k)
            CPU_SET(cores[k], &fewer);
        ASSERT_EQ(sched_setaffinity(0, sizeof fewer, &fewer), 0);
        EXPECT_EQ(defaultDrawThreadCount(), std::min(static_cast<int>(kept), MaxDrawThreads))
            << kept << " cores";
    }
    ASSERT_EQ(sched_setaffinity(0, sizeof allowed, &allowed), 0);
    for (const auto& [text, count] :
         std::vector<std::pair<const char*, int>>{{"1", 1}, {"3", 3}, {"100", MaxDrawThreads}}) {
        setenv("KAVREL_DRAW_THREADS", text, 1);
        EXPECT_EQ(defaultDrawThreadCount(), count) << text;
    }
    if (setting != nullptr)
        setenv("KAVREL_DRAW_THREADS", settingAtStart.c_str(), 1);
    else
        unsetenv("KAVREL_DRAW_THREADS");
}

} // namespace
