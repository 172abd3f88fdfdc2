// The redraw pass on several drawing threads against the same pass on one: at capacity, with
// all seven views open and every one of them marked, each view's back buffer and the picture
// its window shows must be the same bytes whatever the number of threads, in every state the
// pictures can be in (selections, hidden vertices, coloured faces, a fence being drawn, the
// rulers and the mouse axes, zoomed and panned views, a turned mesh).
#include "../../bench/scene_capacity.h"
#include "editor/command_ids.h"
#include "editor/draw_threads.h"
#include "editor/startup.h"
#include "editor/view_windows.h"
#include "framework/app_window.h"
#include "platform/window.h"
#include "scene/editing.h"
#include "scene/holders.h"
#include "scene/model.h"
#include "support/editor_session.h"
#include "views/framing.h"
#include "views/view_options.h"
#include "views/view_table.h"
#include "views/view_window.h"

#include <QImage>

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <functional>
#include <numeric>
#include <string>
#include <vector>

using namespace platform;
using namespace editor_test;

namespace {

// What one redraw pass left of each view, in ViewId order.
struct Pictures {
    std::array<std::vector<std::uint8_t>, ViewCount> backBuffers;
    std::array<QImage, ViewCount> shown;
};

// Every view marked, one redraw pass on `threads` drawing threads, and what it drew. The
// perspective view draws over its last picture where it can; `whole`, its back buffer is
// written first, so that it is drawn whole.
Pictures drawEveryView(int threads, bool whole = true) {
    setDrawThreadCount(threads);
    if (whole) {
        EXPECT_EQ(perspectiveView.surface.fillBack(0), 1);
    }
    requestRedraw(RedrawAllViews);
    redrawPass();
    Pictures pictures;
    for (ViewId view = TopView; view <= PerspectiveView; ++view) {
        const auto slot = static_cast<std::size_t>(view - 1);
        const IDirectDrawSurface* back = viewWindow(view).surface.backSurface;
        EXPECT_NE(back, nullptr) << viewFacts(view).name;
        EXPECT_EQ(viewWindow(view).needsRedraw, 0) << viewFacts(view).name;
        if (back != nullptr)
            pictures.backBuffers[slot].assign(
                back->bits(),
                back->bits() + static_cast<std::ptrdiff_t>(back->pitch()) * back->height());
        pictures.shown[slot] = presented(viewAppWindow(view).hwnd).copy();
    }
    return pictures;
}

// Empty when the pictures drawn on one thread and on each of the other counts are the same
// bytes, and those of `over` too; otherwise which views of which count differ.
std::string differences(const Pictures& over) {
    const Pictures alone = drawEveryView(1);
    std::string found;
    for (ViewId view = TopView; view <= PerspectiveView; ++view) {
        const auto slot = static_cast<std::size_t>(view - 1);
        if (over.backBuffers[slot] != alone.backBuffers[slot] ||
            over.shown[slot] != alone.shown[slot])
            found += std::string(viewFacts(view).name) + " drawn over the last picture\n";
    }
    // Each count has its own number of bands of the perspective view (two per thread).
    for (const int threads : {2, 3, 4, MaxDrawThreads}) {
        const Pictures together = drawEveryView(threads);
        for (ViewId view = TopView; view <= PerspectiveView; ++view) {
            const auto slot = static_cast<std::size_t>(view - 1);
            const std::string where =
                std::string(viewFacts(view).name) + " on " + std::to_string(threads) + " threads";
            if (alone.backBuffers[slot].empty() ||
                together.backBuffers[slot] != alone.backBuffers[slot])
                found += where + ": back buffer\n";
            if (alone.shown[slot].isNull() || together.shown[slot] != alone.shown[slot])
                found += where + ": shown picture\n";
        }
    }
    return found;
}

void post(HWND window, UINT message, WPARAM wParam, int x, int y) {
    PostMessageA(window, message, wParam, MAKELPARAM(static_cast<WORD>(x), static_cast<WORD>(y)));
    run();
}

class RedrawThreadsTest : public ::testing::Test {
protected:
    void SetUp() override {
        choose(AllViewsCommand);
        buildCapacityScene();
        run();
        for (ViewId view = TopView; view <= PerspectiveView; ++view)
            ASSERT_EQ(viewWindow(view).isOpen, 1) << viewFacts(view).name;
    }
    void TearDown() override {
        setDrawThreadCount(drawThreadCountAtStart);
        choose(InitialViewCommand);
        newScene();
        run();
    }

    editor_test::EditorSession session;
    const int drawThreadCountAtStart = drawThreadCount();
};

TEST_F(RedrawThreadsTest, EveryViewIsTheSameOnOneThreadAndOnSeveral) {
    const HWND top = topAppWindow.hwnd;
    // Each state adds to the one before it.
    const std::vector<std::pair<const char*, std::function<void()>>> states = {
        {"the capacity scene, rulers on", [] {}},
        {"1,000 vertices and 200 faces selected, some coloured",
         [] {
             std::vector<int> vertices(1000);
             std::iota(vertices.begin(), vertices.end(), 16000);
             toggleVertexSelections(vertices);
             for (int face = 5000; face < 32000; face += 135)
                 selectFace(face);
             setSelectedFacesColour(250, 20, 120);
         }},
        {"some vertices hidden",
         [] {
             clearVertexSelection();
             std::vector<int> vertices(300);
             std::iota(vertices.begin(), vertices.end(), 4000);
             toggleVertexSelections(vertices);
             hideSelectedVertices();
         }},
        {"a fence being drawn in the top view, mouse axes on",
         [top] {
             choose(MouseAxesCommand);
             post(top, WM_COMMAND, FenceCommand, 0, 0);
             post(top, WM_LBUTTONDOWN, MK_LBUTTON, 40, 50);
             post(top, WM_MOUSEMOVE, MK_LBUTTON, 180, 200);
         }},
        {"the fence's selection moved by a drag",
         [top] {
             post(top, WM_LBUTTONUP, 0, 180, 200);
             post(top, WM_COMMAND, MoveXYCommand, 0, 0);
             post(top, WM_LBUTTONDOWN, MK_LBUTTON, 100, 100);
             post(top, WM_MOUSEMOVE, MK_LBUTTON, 107, 96);
         }},
        {"every view zoomed in and panned, the mesh turned",
         [top] {
             post(top, WM_LBUTTONUP, 0, 107, 96);
             for (ViewId view = FirstView; view <= LastView; ++view) {
                 zoomViewAt(view, 2, 90, 160);
                 panView(view, viewCentre[static_cast<std::size_t>(view)], 100, 100, 117, 93);
             }
             post(perspectiveAppWindow.hwnd, WM_KEYDOWN, VK_LEFT, 0, 0);
         }},
        {"every view zoomed out, rulers off",
         [] {
             for (ViewId view = FirstView; view <= LastView; ++view)
                 zoomViewAt(view, -5, 30, 200);
             choose(RulesCommand);
         }},
    };
    std::array<std::vector<std::uint8_t>, ViewCount> before{};
    int overThreads = 0;
    for (const auto& [name, reach] : states) {
        reach();
        // First as the editor goes on from the last picture (the passes of the messages
        // above drew over it too), each state on another number of threads.
        overThreads = overThreads % MaxDrawThreads + 1;
        const Pictures over = drawEveryView(overThreads, false);
        EXPECT_EQ(differences(over), "") << name << ", drawn over on " << overThreads << " threads";
        // Each state shows: the top view and at least one other change.
        const Pictures now = drawEveryView(1);
        int changed = 0;
        for (std::size_t slot = 0; slot < ViewCount; ++slot)
            changed += now.backBuffers[slot] != before[slot] ? 1 : 0;
        EXPECT_NE(now.backBuffers[0], before[0]) << name;
        EXPECT_GE(changed, 2) << name;
        before = now.backBuffers;
    }
}

} // namespace

// The perspective view alone marked, as the spin and its wheel leave it: its bands then
// share the threads with no other view, at every number of threads, and the picture is
// still that of one thread.
TEST_F(RedrawThreadsTest, ThePerspectiveViewAloneIsTheSameOnOneThreadAndOnSeveral) {
    const auto drawPerspective = [](int threads) {
        setDrawThreadCount(threads);
        // Written, so that the picture is drawn whole, not over the last one.
        EXPECT_EQ(perspectiveView.surface.fillBack(0), 1);
        perspectiveView.needsRedraw = 1;
        redrawPass();
        EXPECT_EQ(perspectiveView.needsRedraw, 0);
        const IDirectDrawSurface* back = perspectiveView.surface.backSurface;
        return std::vector<std::uint8_t>(back->bits(),
                                         back->bits() + static_cast<std::ptrdiff_t>(back->pitch()) *
                                                            back->height());
    };
    for (const int turns : {0, 3}) {
        for (int turn = 0; turn < turns; ++turn)
            post(perspectiveAppWindow.hwnd, WM_KEYDOWN, VK_UP, 0, 0);
        const std::vector<std::uint8_t> alone = drawPerspective(1);
        for (int threads = 2; threads <= MaxDrawThreads; ++threads)
            EXPECT_TRUE(drawPerspective(threads) == alone) << threads << " threads, " << turns;
    }
}
