// The drawing threads of the redraw pass: every drawing runs exactly once, the call returns
// only when all of them are done, each finish follows its drawing in the order given, one
// drawing stays on the calling thread, and the number of threads can be changed between
// batches.
#include "editor/draw_threads.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <chrono>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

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
            for (int count = 0; count <= 12; ++count) {
                std::array<int, 12> runs{};
                runDrawings(count, [&runs](int index) {
                    // Not atomic: a drawing that ran twice at once, or one still running when
                    // runDrawings returned, is a race the thread sanitizer reports.
                    runs[static_cast<std::size_t>(index)] += 1;
                    if (index == 0)
                        std::this_thread::sleep_for(std::chrono::microseconds(50));
                });
                for (int index = 0; index < 12; ++index)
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

} // namespace
