// Start-up and close again and again in one process, as the benchmarks' repetitions do: at
// capacity with the seven views open and drawn, each cycle must give back what it took. A
// window's object outlives the window by design (its handle stays a valid pointer), so a
// little stays per window; what it held, a view's last picture above all (a quarter of a
// megabyte), must not.
#include "../../bench/scene_capacity.h"
#include "editor/command_ids.h"
#include "editor/draw_threads.h"
#include "editor/startup.h"
#include "scene/editing.h"
#include "support/editor_session.h"
#include "views/view_window.h"

#include <gtest/gtest.h>

#include <malloc.h>

#include <cstddef>

using namespace editor_test;

namespace {

// One session: start-up, the seven views opened and drawn at capacity, then the close.
void startDrawAndClose() {
    EditorSession session;
    choose(AllViewsCommand);
    buildCapacityScene();
    run();
    requestRedraw(RedrawAllViews);
    redrawPass();
    choose(InitialViewCommand);
    newScene();
    run();
}

std::size_t bytesInUse() {
    return mallinfo2().uordblks;
}

TEST(StartUpCyclesTest, ACycleGivesBackWhatItTook) {
    // Each drawing thread keeps its projection scratch (half a megabyte) from the first
    // orthographic view it draws on, and which threads draw one in a pass depends on the
    // machine's load: a thread's first in a measured cycle would show as growth. One thread
    // draws here, so that what is measured is what a cycle keeps.
    const int threadsAtStart = drawThreadCount();
    setDrawThreadCount(1);
    // The first cycles fill what Qt and the engine keep for the whole run (fonts, styles,
    // the projection scratch).
    for (int cycle = 0; cycle < 2; ++cycle)
        startDrawAndClose();
    const std::size_t before = bytesInUse();
    constexpr int Cycles = 4;
    for (int cycle = 0; cycle < Cycles; ++cycle)
        startDrawAndClose();
    const std::size_t after = bytesInUse();
    // The window objects' own bytes, with room to spare; one view picture kept per cycle
    // would be a megabyte.
    constexpr std::size_t Bound = 512 * 1024;
    EXPECT_LE(after, before + Bound)
        << "grew by " << (after - before) / Cycles << " bytes per cycle";
    setDrawThreadCount(threadsAtStart);
}

} // namespace
