// The frame's workspace through the real windows: the views opened together and arranged,
// a view opening again where it was.
#include "editor/frame_procedure.h"
#include "editor/status_bar.h"
#include "editor/view_input.h"
#include "editor/workspace.h"
#include "framework/app_window.h"
#include "platform/status_bar.h"
#include "scene/model.h"
#include "support/editor_session.h"
#include "views/view_window.h"

#include <QStatusBar>
#include <QWidget>

#include <string>

#include <gtest/gtest.h>

using namespace platform;
using namespace editor_test;

namespace {

// What the part of the frame's status bar shows, read back through the bar itself.
std::string statusPart(int part) {
    const HWND bar = statusBarWindow();
    if (bar == nullptr)
        return "(no status bar)";
    std::string text(static_cast<std::size_t>(SendMessageA(bar, SB_GETTEXTLENGTHA, part, 0)), ' ');
    SendMessageA(bar, SB_GETTEXTA, part, reinterpret_cast<LPARAM>(text.data()));
    return text;
}

// The view's whole window where Qt has it in the MDI client.
QPoint placeInClient(const AppWindow& view) {
    return outerWidget(view.hwnd)->pos();
}

const int viewCommands[WorkspaceViewCount] = {
    TopViewCommand,   BottomViewCommand, RightViewCommand,  LeftViewCommand,
    FrontViewCommand, BackViewCommand,   PerspectiveCommand};

class WorkspaceTest : public ::testing::Test {
protected:
    EditorSession session;

    // The frame restored and sized so that its MDI client is `width` x `height`.
    static void sizeMdiClient(int width, int height) {
        ShowWindow(frameWindow.hwnd, SW_RESTORE);
        run();
        const QSize client = outerWidget(frameWindow.mdiClient)->size();
        const QRect outer = outerWidget(frameWindow.hwnd)->frameGeometry();
        MoveWindow(frameWindow.hwnd, 0, 0, outer.width() + width - client.width(),
                   outer.height() + height - client.height(), TRUE);
        run();
        ASSERT_EQ(outerWidget(frameWindow.mdiClient)->size(), QSize(width, height));
    }
};

TEST_F(WorkspaceTest, OpenAllViewsOpensTheClosedOnesAndArrangesThemInTheFixedOrder) {
    sizeMdiClient(1100, 700);
    choose(FrontViewCommand);
    choose(TopViewCommand);
    MoveWindow(frontAppWindow.hwnd, 300, 200, 256, 275, TRUE);
    run();
    choose(AllViewsCommand);
    const QPoint expected[WorkspaceViewCount] = {{0, 0},   {256, 0},   {512, 0},  {768, 0},
                                                 {0, 275}, {256, 275}, {512, 275}};
    for (int slot = 0; slot < WorkspaceViewCount; ++slot) {
        SCOPED_TRACE(workspaceViewName(slot));
        EXPECT_TRUE(workspaceViewOpen(slot));
        EXPECT_TRUE(checked(viewCommands[slot]));
        EXPECT_EQ(placeInClient(workspaceWindow(slot)), expected[slot]);
        EXPECT_EQ(outerWidget(workspaceWindow(slot).hwnd)->size(), QSize(256, 275));
        // The surfaces present where the windows now are.
        const QWidget* client = clientWidget(workspaceWindow(slot).hwnd);
        EXPECT_EQ(workspaceWindow(slot).screenClientRect.left, client->mapToGlobal(QPoint()).x());
        EXPECT_EQ(workspaceWindow(slot).screenClientRect.top, client->mapToGlobal(QPoint()).y());
    }
    // Open views stay open: choosing it again only arranges.
    choose(AllViewsCommand);
    for (int slot = 0; slot < WorkspaceViewCount; ++slot)
        EXPECT_TRUE(workspaceViewOpen(slot)) << workspaceViewName(slot);
}

TEST_F(WorkspaceTest, ArrangingWrapsToTheFrameAndKeepsTheViewsInsideTheMdiClient) {
    sizeMdiClient(600, 620);
    for (const int command :
         {TopViewCommand, BottomViewCommand, RightViewCommand, BackViewCommand, PerspectiveCommand})
        choose(command);
    MoveWindow(topAppWindow.hwnd, 500, 500, 256, 275, TRUE);
    choose(ArrangeCommand);
    EXPECT_EQ(placeInClient(topAppWindow), QPoint(0, 0));
    EXPECT_EQ(placeInClient(bottomAppWindow), QPoint(256, 0));
    EXPECT_EQ(placeInClient(rightAppWindow), QPoint(0, 275));
    EXPECT_EQ(placeInClient(backAppWindow), QPoint(0, 620 - 275));
    EXPECT_EQ(placeInClient(perspectiveAppWindow), QPoint(256, 620 - 275));
    EXPECT_FALSE(workspaceViewOpen(3)); // Gauche stays closed
    EXPECT_FALSE(workspaceViewOpen(4)); // Devant too
}

TEST_F(WorkspaceTest, AViewOpensAtTheCornerFirstAndAgainWhereItWasClosed) {
    for (int slot = 0; slot < WorkspaceViewCount; ++slot) {
        SCOPED_TRACE(workspaceViewName(slot));
        AppWindow& view = workspaceWindow(slot);
        choose(viewCommands[slot]);
        EXPECT_EQ(placeInClient(view), QPoint(0, 0));
        MoveWindow(view.hwnd, 40 + slot * 10, 30, 256, 275, TRUE);
        run();
        choose(viewCommands[slot]); // closed from "Vues"
        ASSERT_FALSE(workspaceViewOpen(slot));
        choose(viewCommands[slot]);
        EXPECT_EQ(placeInClient(view), QPoint(40 + slot * 10, 30));
        MoveWindow(view.hwnd, 70, 90, 256, 275, TRUE);
        run();
        PostMessageA(view.hwnd, WM_SYSCOMMAND, SC_CLOSE, 0); // its close box
        run();
        ASSERT_FALSE(workspaceViewOpen(slot));
        choose(viewCommands[slot]);
        EXPECT_EQ(placeInClient(view), QPoint(70, 90));
        choose(viewCommands[slot]);
    }
}

// Another run of the program: the places of the last one are not kept by start-up alone.
TEST_F(WorkspaceTest, StartUpOpensEveryViewAtTheCornerAgain) {
    for (int slot = 0; slot < WorkspaceViewCount; ++slot) {
        choose(viewCommands[slot]);
        EXPECT_EQ(placeInClient(workspaceWindow(slot)), QPoint(0, 0)) << workspaceViewName(slot);
    }
}

TEST_F(WorkspaceTest, TheStatusBarShowsTheToolTheCountsAndThePositionUnderTheMouse) {
    // Below the MDI client, which covers the frame's client area above it.
    auto* bar = qobject_cast<QStatusBar*>(outerWidget(statusBarWindow()));
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(bar->isVisible());
    const QWidget* area = outerWidget(frameWindow.mdiClient);
    EXPECT_EQ(area->size(), clientWidget(frameWindow.hwnd)->size());
    EXPECT_LE(area->mapToGlobal(QPoint(0, area->height())).y(), bar->mapToGlobal(QPoint()).y());

    EXPECT_EQ(statusPart(0), "Créer Vertex");
    EXPECT_EQ(statusPart(1), "0 vertex, 0 faces, 0 sélectionnés, 0 faces sélectionnées");
    EXPECT_EQ(statusPart(2), "");

    choose(MeshCommand);
    EXPECT_EQ(statusPart(1), "225 vertex, 392 faces, 0 sélectionnés, 0 faces sélectionnées");
    choose(TopViewCommand);
    mouse(QTest::MouseMove, topAppWindow.hwnd, QPoint(150, 75));
    run();
    EXPECT_EQ(statusPart(2), "Dessus : x 2.000000, y 0.000000, z 4.000000");
    choose(FrontViewCommand);
    MoveWindow(frontAppWindow.hwnd, 300, 0, 256, 275, TRUE);
    run();
    mouse(QTest::MouseMove, frontAppWindow.hwnd, QPoint(25, 200));
    run();
    EXPECT_EQ(statusPart(2), "Devant : x -8.000000, y -6.000000, z 0.000000");
    // Over the MDI client, outside every view: no position.
    mouse(QTest::MouseMove, frameWindow.mdiClient, QPoint(700, 400));
    run();
    EXPECT_EQ(statusPart(2), "");

    // Every vertex in a fence over the top view.
    PostMessageA(topAppWindow.hwnd, WM_COMMAND, FenceCommand, 0);
    run();
    EXPECT_EQ(statusPart(0), "Fence");
    mouse(QTest::MousePress, topAppWindow.hwnd, QPoint(1, 1));
    mouse(QTest::MouseMove, topAppWindow.hwnd, QPoint(248, 248), Qt::LeftButton);
    mouse(QTest::MouseRelease, topAppWindow.hwnd, QPoint(248, 248));
    run();
    EXPECT_EQ(statusPart(1), "225 vertex, 392 faces, 225 sélectionnés, 0 faces sélectionnées");

    // The tool follows Tab in the view.
    PostMessageA(topAppWindow.hwnd, WM_COMMAND, CreateVertexCommand, 0);
    run();
    EXPECT_EQ(statusPart(0), "Créer Vertex");
    key(topAppWindow.hwnd, Qt::Key_Tab);
    run();
    EXPECT_EQ(statusPart(0), "Déplacer XY");
}

} // namespace
