// The orthographic views' window procedures, called directly with messages: no window is
// needed for what only changes the model and the shared interaction state.
#include "editor/app_dialogs.h"
#include "editor/frame_procedure.h"
#include "editor/view_input.h"
#include "framework/app_window.h"
#include "scene/editing.h"
#include "scene/holders.h"
#include "scene/model.h"
#include "support/editor_session.h"
#include "support/scene_support.h"
#include "views/geometry.h"
#include "views/interaction.h"
#include "views/view_window.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

using namespace platform;

namespace {

constexpr std::array<ViewId, 6> AllViews = {TopView,   BottomView, LeftView,
                                            RightView, FrontView,  BackView};

WNDPROC procedureOf(ViewId view) {
    switch (view) {
    case TopView:
        return topViewProcedure;
    case BottomView:
        return bottomViewProcedure;
    case LeftView:
        return leftViewProcedure;
    case RightView:
        return rightViewProcedure;
    case FrontView:
        return frontViewProcedure;
    default:
        return backViewProcedure;
    }
}

LRESULT send(ViewId view, UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
    return procedureOf(view)(nullptr, message, wParam, lParam);
}

LPARAM at(int x, int y) {
    return MAKELPARAM(static_cast<WORD>(x), static_cast<WORD>(y));
}

void command(ViewId view, int id) {
    send(view, WM_COMMAND, static_cast<WPARAM>(id));
}

void press(ViewId view, int x, int y, WPARAM flags = MK_LBUTTON) {
    send(view, WM_LBUTTONDOWN, flags, at(x, y));
}

void release(ViewId view, int x, int y, WPARAM flags = 0) {
    send(view, WM_LBUTTONUP, flags, at(x, y));
}

void moveTo(ViewId view, int x, int y, WPARAM flags = 0) {
    send(view, WM_MOUSEMOVE, flags, at(x, y));
}

void click(ViewId view, int x, int y, WPARAM flags = 0) {
    press(view, x, y, flags | MK_LBUTTON);
    release(view, x, y, flags);
}

// Which of the seven views are marked, "tblrfbp" order with '-' for unmarked.
std::string marks() {
    std::string text;
    const char names[] = "tblrfb";
    for (ViewId view : AllViews)
        text += viewWindow(view).needsRedraw != 0 ? names[view - 1] : '-';
    text += perspectiveView.needsRedraw != 0 ? 'p' : '-';
    return text;
}

// What the redraw pass does to the marks once it has drawn.
void clearMarks() {
    for (ViewId view : AllViews)
        viewWindow(view).needsRedraw = 0;
    perspectiveView.needsRedraw = 0;
}

std::vector<int> selectedVertices() {
    std::vector<int> listed;
    for (int k = 0; k < VertexSelection.count; ++k)
        listed.push_back(VertexSelection[k]);
    return listed;
}

std::vector<int> selectedFaces() {
    std::vector<int> listed;
    for (int k = 0; k < FaceSelection.count; ++k)
        listed.push_back(FaceSelection[k]);
    return listed;
}

int vertex(double x, double y, double z) {
    EXPECT_EQ(appendVertex(x, y, z), 1);
    return VertexTable.count - 1;
}

struct Position {
    double x, y, z;
};

void expectAt(int index, Position p, const std::string& label) {
    const Vertex& v = VertexTable[index];
    EXPECT_FLOAT_EQ(v.x, static_cast<float>(p.x)) << label;
    EXPECT_FLOAT_EQ(v.y, static_cast<float>(p.y)) << label;
    EXPECT_FLOAT_EQ(v.z, static_cast<float>(p.z)) << label;
}

class ViewInputTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        ASSERT_EQ(buildRetainedScene(), 1);
        // What opening each view gives it; no window is made here.
        for (ViewId view : AllViews) {
            viewPixelSize[static_cast<std::size_t>(view)] = StandardViewPixelSize;
            viewWorldExtent[static_cast<std::size_t>(view)] = StandardViewWorldExtent;
        }
    }

    void SetUp() override { reset(); }
    void TearDown() override { reset(); }

    // Ends any drag and fence through the views themselves, then empties the scene and
    // goes back to the first tool.
    static void reset() {
        command(TopView, MoveXYCommand);
        release(TopView, 0, 0);
        command(TopView, FenceCommand);
        release(TopView, 0, 0);
        command(TopView, CreateVertexCommand);
        scene_test::resetScene();
    }
};

TEST_F(ViewInputTest, PopUpToolCommandsInEveryView) {
    struct Case {
        int command;
        ToolMode mode;
        int cursor;
    };
    const Case cases[] = {
        {SelectionCommand, ToolMode::SelectVertex, 1},
        {SelectionFaceCommand, ToolMode::SelectFace, 2},
        {FenceCommand, ToolMode::Fence, 10},
        {MoveXYCommand, ToolMode::MoveXY, 6},
        {MoveXCommand, ToolMode::MoveX, 8},
        {MoveYCommand, ToolMode::MoveY, 7},
        {MoveZCommand, ToolMode::MoveZ, 9},
        {CreateVertexCommand, ToolMode::CreateVertex, 5},
    };
    // The front view's "Selection" chooses the vertex pick like the other five.
    for (ViewId view : AllViews)
        for (const Case& c : cases) {
            command(view, c.command);
            EXPECT_EQ(toolMode, c.mode) << "view " << view << " command " << c.command;
            EXPECT_EQ(currentCursor, c.cursor) << "view " << view << " command " << c.command;
            EXPECT_EQ(lastView, view);
        }
    command(LeftView, SelectionFaceCommand);
    command(RightView, CloseMenuCommand);
    EXPECT_EQ(toolMode, ToolMode::SelectFace);
    EXPECT_EQ(marks(), "-------");
}

TEST_F(ViewInputTest, TabCyclesTheFirstSevenTools) {
    const ToolMode cycle[] = {ToolMode::MoveXY,       ToolMode::MoveX,        ToolMode::MoveY,
                              ToolMode::MoveZ,        ToolMode::SelectVertex, ToolMode::SelectFace,
                              ToolMode::CreateVertex, ToolMode::MoveXY};
    for (const ToolMode expected : cycle) {
        send(BackView, WM_KEYDOWN, VK_TAB);
        EXPECT_EQ(toolMode, expected);
        EXPECT_EQ(currentCursor, toolCursorIndex(expected));
    }
    send(BackView, WM_KEYDOWN, VK_SPACE);
    send(BackView, WM_KEYDOWN, VK_ESCAPE);
    EXPECT_EQ(toolMode, ToolMode::MoveXY);
    command(TopView, FenceCommand);
    send(TopView, WM_KEYDOWN, VK_TAB);
    EXPECT_EQ(toolMode, ToolMode::CreateVertex);
    EXPECT_EQ(currentCursor, 5);
}

TEST_F(ViewInputTest, VertexCreatedAtTheReleaseInEachView) {
    // Pressed at (10, 10), released at pixel (150, 75): 2 units right of the centre and 4
    // up on screen; the axis a view does not show stays 0.
    struct Case {
        ViewId view;
        Position expected;
    };
    const Case cases[] = {
        {TopView, {2, 0, 4}},   {BottomView, {2, 0, -4}}, {LeftView, {0, 4, -2}},
        {RightView, {0, 4, 2}}, {FrontView, {2, 4, 0}},   {BackView, {-2, 4, 0}},
    };
    for (const Case& c : cases) {
        scene_test::resetScene();
        toggleVertexSelection(vertex(5, 5, 5));
        press(c.view, 10, 10);
        EXPECT_EQ(VertexTable.count, 1) << "the press creates nothing";
        release(c.view, 150, 75);
        ASSERT_EQ(VertexTable.count, 2);
        expectAt(1, c.expected, "view " + std::to_string(c.view));
        EXPECT_EQ(selectedVertices(), std::vector<int>{0});
        EXPECT_EQ(marks(), "tblrfbp");
    }
}

TEST_F(ViewInputTest, VertexPicksWithAndWithoutCtrl) {
    // Top view pixels: a at (100, 100), b at (150, 150); a face elsewhere, selected.
    const int a = vertex(-2, 0, 2);
    const int b = vertex(2, 0, -2);
    toggleVertexSelection(vertex(-1, 0, -1));
    toggleVertexSelection(vertex(1, 0, -1));
    toggleVertexSelection(vertex(1, 0, -3));
    ASSERT_EQ(createFaceFromSelection(), 1);
    selectFace(0);
    command(TopView, SelectionCommand);
    struct Step {
        int x, y;
        WPARAM flags;
        std::vector<int> expected;
    };
    const Step steps[] = {
        {100, 100, 0, {a}},                       // plain: the pick alone
        {150, 150, 0, {b}},                       // plain: replaces
        {101, 99, MK_CONTROL, {b, a}},            // Ctrl adds, within two pixels
        {150, 150, MK_CONTROL, {a}},              // Ctrl on a selected vertex removes it
        {200, 200, MK_CONTROL, {a}},              // Ctrl on empty space keeps the rest
        {150, 150, MK_CONTROL | MK_SHIFT, {b}},   // Ctrl with Shift is a plain click
        {100, 100, MK_CONTROL | MK_RBUTTON, {a}}, // so is Ctrl with another button
        {200, 200, 0, {}},                        // plain on empty space empties it
    };
    for (const Step& s : steps) {
        click(TopView, s.x, s.y, s.flags);
        EXPECT_EQ(selectedVertices(), s.expected) << s.x << "," << s.y << " flags " << s.flags;
        EXPECT_TRUE(selectedFaces().empty()) << "a vertex pick empties the face selection";
        EXPECT_EQ(marks(), "tblrfb-");
        clearMarks();
    }
}

TEST_F(ViewInputTest, FacePicksWithAndWithoutCtrl) {
    // Two squares side by side in the front view, at pixels 50..100 and 150..200.
    auto square = [](int left) {
        for (const auto& [px, py] : std::initializer_list<std::pair<int, int>>{
                 {left, 50}, {left + 50, 50}, {left + 50, 100}, {left, 100}})
            toggleVertexSelection(vertex((px - 125) / 12.5, (125 - py) / 12.5, 0));
        EXPECT_EQ(createFaceFromSelection(), 1);
        clearVertexSelection();
        return FaceTable.count - 1;
    };
    const int left = square(50);
    const int right = square(150);
    toggleVertexSelection(0);
    command(FrontView, SelectionFaceCommand);
    struct Step {
        int x, y;
        WPARAM flags;
        std::vector<int> expected;
    };
    const Step steps[] = {
        {75, 75, 0, {left}},
        {175, 75, MK_CONTROL, {left, right}},
        {75, 75, MK_CONTROL, {left, right}}, // already selected: unchanged
        {125, 75, MK_CONTROL, {left, right}},
        {175, 75, MK_CONTROL | MK_SHIFT, {right}},
        {125, 75, 0, {}},
    };
    for (const Step& s : steps) {
        click(FrontView, s.x, s.y, s.flags);
        EXPECT_EQ(selectedFaces(), s.expected) << s.x << "," << s.y << " flags " << s.flags;
        EXPECT_TRUE(selectedVertices().empty()) << "a face pick empties the vertex selection";
        EXPECT_EQ(marks(), "tblrfb-");
        clearMarks();
    }
}

TEST_F(ViewInputTest, FenceSelectsInsideTheRectangleFromTheAnchor) {
    // Left view pixels: a at (100, 100), b at (131, 131), far at (200, 200).
    const int a = vertex(0, 2, 2);
    const int b = vertex(0, -0.5, -0.5);
    const int far = vertex(0, -6, -6);
    toggleVertexSelection(far);
    command(LeftView, FenceCommand);
    press(LeftView, 140, 140);
    EXPECT_TRUE(fenceActive);
    EXPECT_TRUE(selectedVertices().empty()) << "the press empties the selections";
    EXPECT_EQ(marks(), "tblrfb-") << "every view drops the old selection";
    clearMarks();
    // Every view draws the rectangle to the mouse, so every view follows it.
    moveTo(RightView, 90, 90, MK_LBUTTON);
    EXPECT_EQ(marks(), "tblrfb-") << "carried into another view";
    clearMarks();
    release(LeftView, 90, 90);
    EXPECT_FALSE(fenceActive);
    EXPECT_EQ(selectedVertices(), (std::vector<int>{a, b}));
    EXPECT_EQ(marks(), "tblrfb-") << "every view shows the new selection";
    // A release without a press fences again from the stored anchor, toggling.
    release(LeftView, 110, 110);
    EXPECT_EQ(selectedVertices(), (std::vector<int>{a}));
    // The borders are strict: a rectangle starting on b's column leaves it out.
    press(LeftView, 131, 120);
    release(LeftView, 150, 150);
    EXPECT_TRUE(selectedVertices().empty());
}

TEST_F(ViewInputTest, MouseMovesOutsideADragOrFenceDrawNothing) {
    for (const int tool : {CreateVertexCommand, MoveXYCommand, FenceCommand}) {
        command(FrontView, tool);
        moveTo(FrontView, 40, 60, MK_LBUTTON);
        EXPECT_EQ(marks(), "-------") << tool;
    }
    EXPECT_DOUBLE_EQ(mousePixel.x, 40);
    EXPECT_DOUBLE_EQ(mousePixel.y, 60);
}

// A drag from pixel (125, 125) to (150, 75) in each view and each move mode.
TEST_F(ViewInputTest, DragStepsMoveAlongTheViewsAxes) {
    struct Case {
        ViewId view;
        int command;
        Position delta;
    };
    const Case cases[] = {
        // Top: H = x = 2, V = z = 4.
        {TopView, MoveXYCommand, {2, 0, 4}},
        {TopView, MoveXCommand, {2, 0, 0}},
        {TopView, MoveYCommand, {0, 0, 4}},
        {TopView, MoveZCommand, {0, 4, 0}},
        // Bottom: H = x = 2, V = z = -4.
        {BottomView, MoveXYCommand, {2, 0, -4}},
        {BottomView, MoveZCommand, {0, -4, 0}},
        // Left: H = z = -2, V = y = 4.
        {LeftView, MoveXYCommand, {0, 4, -2}},
        {LeftView, MoveXCommand, {0, 0, -2}},
        {LeftView, MoveYCommand, {0, 4, 0}},
        {LeftView, MoveZCommand, {4, 0, 0}},
        // Right: H = z = 2, V = y = 4.
        {RightView, MoveXYCommand, {0, 4, 2}},
        {RightView, MoveXCommand, {0, 0, 2}},
        // Front: H = x = 2, V = y = 4.
        {FrontView, MoveXYCommand, {2, 4, 0}},
        {FrontView, MoveXCommand, {2, 0, 0}},
        {FrontView, MoveYCommand, {0, 4, 0}},
        {FrontView, MoveZCommand, {0, 0, 4}},
        // Back: H = x = -2, V = y = 4.
        {BackView, MoveXYCommand, {-2, 4, 0}},
        {BackView, MoveZCommand, {0, 0, 4}},
    };
    for (const Case& c : cases) {
        const std::string label =
            "view " + std::to_string(c.view) + " command " + std::to_string(c.command);
        scene_test::resetScene();
        const int moved = vertex(1, 1, 1);
        const int still = vertex(3, 3, 3);
        toggleVertexSelection(moved);
        command(c.view, c.command);
        press(c.view, 125, 125);
        EXPECT_TRUE(dragActive) << label;
        EXPECT_EQ(marks(), "-------") << label;
        moveTo(c.view, 150, 75, MK_LBUTTON);
        expectAt(moved, {1 + c.delta.x, 1 + c.delta.y, 1 + c.delta.z}, label);
        expectAt(still, {3, 3, 3}, label);
        EXPECT_EQ(marks(), "tblrfbp") << label;
        release(c.view, 150, 75);
        EXPECT_FALSE(dragActive) << label;
        moveTo(c.view, 10, 10);
        expectAt(moved, {1 + c.delta.x, 1 + c.delta.y, 1 + c.delta.z}, label + " after");
    }
}

TEST_F(ViewInputTest, ReleaseAppliesTheLastStepAgainstTheStoredPosition) {
    const int v = vertex(0, 0, 0);
    toggleVertexSelection(v);
    command(FrontView, MoveXYCommand);
    press(FrontView, 125, 125);
    moveTo(FrontView, 150, 125, MK_LBUTTON);
    release(FrontView, 150, 100);
    expectAt(v, {2, 2, 0}, "after the release");
    EXPECT_DOUBLE_EQ(dragPrevH, 2);
    EXPECT_DOUBLE_EQ(dragPrevV, 0);
    EXPECT_EQ(marks(), "tblrfbp");
}

TEST_F(ViewInputTest, DragCarriedIntoAnotherView) {
    const int v = vertex(1, 1, 1);
    toggleVertexSelection(v);
    command(TopView, MoveXYCommand);
    press(TopView, 125, 125);
    moveTo(TopView, 150, 75, MK_LBUTTON); // x + 2, z + 4; stored H 2, V 4
    expectAt(v, {3, 1, 5}, "in the top view");
    // The front view measures its x and y against the top view's x and z.
    moveTo(FrontView, 125, 125, MK_LBUTTON);
    expectAt(v, {1, -3, 5}, "first step in the front view");
    // A press there keeps the drag's stored position.
    press(FrontView, 150, 125);
    EXPECT_DOUBLE_EQ(dragPrevH, 0);
    release(FrontView, 150, 100);
    expectAt(v, {3, -1, 5}, "released in the front view");
    EXPECT_FALSE(dragActive);
}

// A MoveX drag in the top view from pixel (125, 125), one step to (150, 125): x = 2.
void startDragToTwo(int v) {
    toggleVertexSelection(v);
    command(TopView, MoveXCommand);
    press(TopView, 125, 125);
    moveTo(TopView, 150, 125, MK_LBUTTON);
    ASSERT_TRUE(dragActive);
    expectAt(v, {2, 0, 0}, "the first step");
}

TEST_F(ViewInputTest, TheDragEndsWhenTheButtonOrItsToolOrItsViewGoes) {
    struct Case {
        const char* what;
        void (*interrupt)();
        double x; // where the vertex is left
    };
    const Case cases[] = {
        {"a move without the left button", [] { moveTo(TopView, 175, 125); }, 2},
        {"such a move over another view", [] { moveTo(FrontView, 175, 125); }, 2},
        {"a release in another tool",
         [] {
             command(TopView, SelectionCommand);
             release(TopView, 175, 125);
         },
         2},
        {"the pop-up's Créer Vertex", [] { command(TopView, CreateVertexCommand); }, 2},
        {"another move tool", [] { command(RightView, MoveXYCommand); }, 2},
        {"Tab", [] { send(TopView, WM_KEYDOWN, VK_TAB); }, 2},
        {"closing its view", [] { send(TopView, WM_CLOSE); }, 2},
        // The front view measures x against the top view's stored 2: pixel 175 is x = 4.
        {"closing the view it was carried into",
         [] {
             moveTo(FrontView, 175, 125, MK_LBUTTON);
             send(FrontView, WM_CLOSE);
         },
         4},
    };
    for (const Case& c : cases) {
        scene_test::resetScene();
        const int v = vertex(0, 0, 0);
        startDragToTwo(v);
        c.interrupt();
        EXPECT_FALSE(dragActive) << c.what;
        expectAt(v, {c.x, 0, 0}, c.what);
        // Later moves with the button held and a release move nothing.
        command(TopView, MoveXCommand);
        moveTo(TopView, 200, 125, MK_LBUTTON);
        release(TopView, 225, 125);
        expectAt(v, {c.x, 0, 0}, std::string(c.what) + ", then moved and released");
        reset();
    }
}

TEST_F(ViewInputTest, TheDragGoesOnWhileTheButtonIsHeld) {
    const int v = vertex(0, 0, 0);
    startDragToTwo(v);
    // A right click, a pop-up command that chooses no tool and the closing of a view the
    // drag is not in leave it running.
    send(TopView, WM_RBUTTONUP, MK_LBUTTON, at(50, 50));
    command(TopView, CloseMenuCommand);
    command(TopView, CreateFaceCommand);
    send(LeftView, WM_CLOSE);
    EXPECT_TRUE(dragActive);
    moveTo(TopView, 175, 125, MK_LBUTTON);
    expectAt(v, {4, 0, 0}, "moved after the interruptions");
    release(TopView, 200, 125);
    EXPECT_FALSE(dragActive);
    expectAt(v, {6, 0, 0}, "the release's last step");
}

TEST_F(ViewInputTest, TheFenceEndsWithItsToolOrItsViewOrTheButton) {
    struct Case {
        const char* what;
        void (*interrupt)();
        const char* marked; // the rectangle leaves every view; a closed one is not drawn
    };
    const Case cases[] = {
        {"the pop-up's Selection", [] { command(TopView, SelectionCommand); }, "tblrfb-"},
        {"the pop-up's Fence", [] { command(BackView, FenceCommand); }, "tblrfb-"},
        {"Tab", [] { send(LeftView, WM_KEYDOWN, VK_TAB); }, "tblrfb-"},
        {"a move without the left button", [] { moveTo(LeftView, 90, 90); }, "tblrfb-"},
        {"closing its view", [] { send(LeftView, WM_CLOSE); }, "tb-rfb-"},
        {"closing the view it was carried into",
         [] {
             moveTo(FrontView, 90, 90, MK_LBUTTON);
             clearMarks();
             send(FrontView, WM_CLOSE);
         },
         "tblr-b-"},
    };
    for (const Case& c : cases) {
        scene_test::resetScene();
        vertex(0, 2, 2); // left view pixel (100, 100), inside the fence below
        command(LeftView, FenceCommand);
        press(LeftView, 140, 140);
        moveTo(LeftView, 95, 95, MK_LBUTTON);
        ASSERT_TRUE(fenceActive);
        clearMarks();
        c.interrupt();
        EXPECT_FALSE(fenceActive) << c.what;
        EXPECT_EQ(marks(), c.marked) << c.what;
        EXPECT_TRUE(selectedVertices().empty()) << c.what << ": nothing fenced";
        // With the fence over, a move with the button held marks nothing.
        clearMarks();
        moveTo(LeftView, 80, 80, MK_LBUTTON);
        EXPECT_EQ(marks(), "-------") << c.what;
        reset();
    }
}

TEST_F(ViewInputTest, CreateFaceRedrawsEvenWhenNoFaceIsMade) {
    toggleVertexSelection(vertex(0, 0, 0));
    toggleVertexSelection(vertex(1, 0, 0));
    command(BottomView, CreateFaceCommand);
    EXPECT_EQ(FaceTable.count, 0) << "two vertices make no face";
    EXPECT_EQ(marks(), "tblrfbp");
    clearMarks();
    toggleVertexSelection(vertex(1, 1, 0));
    command(BottomView, CreateFaceCommand);
    ASSERT_EQ(FaceTable.count, 1);
    EXPECT_EQ(FaceTable[0].vertexCount, 3);
    EXPECT_EQ(marks(), "tblrfbp");
}

TEST_F(ViewInputTest, HideAndShowVertices) {
    const int shown = vertex(0, 0, 0);
    const int hidden = vertex(1, 0, 0);
    toggleVertexSelection(hidden);
    command(BackView, HideSelectionCommand);
    EXPECT_EQ(VertexTable[hidden].hidden, 1);
    EXPECT_EQ(VertexTable[shown].hidden, 0);
    EXPECT_EQ(marks(), "tblrfb-") << "a change of display only";
    clearMarks();
    command(BackView, ShowVerticesCommand);
    EXPECT_EQ(VertexTable[hidden].hidden, 0);
    EXPECT_EQ(marks(), "tblrfbp");
}

TEST_F(ViewInputTest, EditionNeedsASelectedFace) {
    toggleVertexSelection(vertex(0, 0, 0));
    toggleVertexSelection(vertex(1, 0, 0));
    toggleVertexSelection(vertex(1, 1, 0));
    ASSERT_EQ(createFaceFromSelection(), 1);
    command(TopView, EditFacesCommand);
    EXPECT_EQ(faceDialogOpen, 0);
    EXPECT_EQ(faceDialog.window, nullptr);
}

// Opened and closed for real: the editor runs, and the view is opened from "Vues".
TEST(ViewCloseTest, ClosedViewsIgnoreWindowNotifications) {
    editor_test::EditorSession session;
    editor_test::choose(LeftViewCommand);
    ASSERT_EQ(leftView.isOpen, 1);
    ASSERT_TRUE(editor_test::checked(LeftViewCommand));
    const HWND window = leftAppWindow.hwnd;
    ASSERT_TRUE(IsWindow(window));
    SendMessageA(window, WM_CLOSE, 0, 0);
    editor_test::run();
    EXPECT_EQ(leftView.isOpen, 0);
    EXPECT_EQ(leftView.window, nullptr) << "the composite let go of the window";
    EXPECT_FALSE(editor_test::checked(LeftViewCommand));
    EXPECT_FALSE(IsWindow(window));
    clearMarks();
    for (const UINT message : {WM_NCPAINT, WM_MOVE, WM_SIZE, WM_PAINT})
        send(LeftView, message);
    EXPECT_EQ(marks(), "-------");
}

} // namespace
