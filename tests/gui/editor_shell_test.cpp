// The editor's frame and views: start-up state, opening and closing every view from "Vues"
// and by its close box, the display options, the perspective keys and spin, the lights of a
// re-opened perspective view, and the views following the frame when it moves.
#include "editor/app_dialogs.h"
#include "editor/frame_procedure.h"
#include "editor/startup.h"
#include "framework/app_window.h"
#include "framework/application.h"
#include "scene/editing.h"
#include "scene/holders.h"
#include "scene/model.h"
#include "support/editor_session.h"
#include "views/draw_surface.h"
#include "views/view_options.h"
#include "views/view_window.h"

#include <QAction>
#include <QCoreApplication>
#include <QMainWindow>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

using namespace platform;
using namespace editor_test;

namespace {

// One row ties a menu command to the view it opens, its window, its caption and the colour
// expected near the corner of an empty picture. The pointers are to globals that outlive the
// windows, so a row stays valid while its view is opened and closed.
struct ViewCase {
    int command;
    ViewWindow* view;
    AppWindow* window;
    const char* title;
    QRgb background;
};

const ViewCase viewCases[] = {
    {TopViewCommand, &topView, &topAppWindow, "Dessus", qRgb(155, 155, 155)},
    {BottomViewCommand, &bottomView, &bottomAppWindow, "Bas", qRgb(155, 155, 155)},
    {RightViewCommand, &rightView, &rightAppWindow, "Droite", qRgb(155, 155, 155)},
    {LeftViewCommand, &leftView, &leftAppWindow, "Gauche", qRgb(155, 155, 155)},
    {FrontViewCommand, &frontView, &frontAppWindow, "Devant", qRgb(155, 155, 155)},
    {BackViewCommand, &backView, &backAppWindow, "Derriere", qRgb(155, 155, 155)},
    {PerspectiveCommand, &perspectiveView, &perspectiveAppWindow, "Perspective", qRgb(5, 5, 5)},
};

bool anyViewOpen() {
    for (const ViewCase& entry : viewCases)
        if (entry.view->isOpen != 0)
            return true;
    return false;
}

// The turn of meshFrame about y, in degrees, read from where it sends +z.
double turnAboutY() {
    // The third row of the matrix is where +z goes. Turned by 5 degrees it is about (0.087, 0,
    // 0.996), and atan2 of its x and z gives 5 back. The result lies between -180 and 180 and
    // means something only while the mesh is turned about y alone.
    const auto& m = meshFrame.frame->transform().m;
    return std::atan2(m[2][0], m[2][2]) * 180 / 3.14159265358979;
}

// Compared within 1e-5 and not exactly, since a turn followed by its opposite leaves rounding
// errors in the floats.
bool isIdentity(const rm::D3DRMMATRIX4D& matrix) {
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
            if (std::abs(matrix.m[row][column] - (row == column ? 1.0f : 0.0f)) > 1e-5f)
                return false;
    return true;
}

bool sameMatrix(const rm::D3DRMMATRIX4D& a, const rm::D3DRMMATRIX4D& b) {
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
            if (std::abs(a.m[row][column] - b.m[row][column]) > 1e-5f)
                return false;
    return true;
}

// RECT's right and bottom lie just outside the area, while a QRect made from two points includes
// both. A RECT from 0 to 250 thus ends at pixel 249 and is 250 wide; without the -1 it would come
// out as 251.
QRect asRect(const RECT& r) {
    return QRect(QPoint(r.left, r.top), QPoint(r.right - 1, r.bottom - 1));
}

// The client area where Qt has it on the screen.
QRect clientOnScreen(HWND window) {
    // Asked of the live widget and not of the stored rectangles, so that the tests can check those
    // against it.
    QWidget* client = clientWidget(window);
    return QRect(client->mapToGlobal(QPoint(0, 0)), client->size());
}

class EditorShellTest : public ::testing::Test {
protected:
    EditorSession session;
};

TEST_F(EditorShellTest, StartsMaximisedWithNoViewAndRulesChecked) {
    QWidget* frame = outerWidget(frameWindow.hwnd);
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(frame->isVisible());
    EXPECT_TRUE(frame->isMaximized());
    EXPECT_EQ(frame->windowTitle(), QStringLiteral("Kavrel 0.1"));
    EXPECT_NE(frameWindow.mdiClient, nullptr);
    EXPECT_FALSE(anyViewOpen());
    EXPECT_TRUE(checked(RulesCommand));
    EXPECT_FALSE(checked(MouseAxesCommand));
    for (const ViewCase& entry : viewCases)
        EXPECT_FALSE(checked(entry.command)) << entry.title;
    EXPECT_TRUE(desktopBitsPerPixel == 16 || desktopBitsPerPixel == 24);
    EXPECT_EQ(theApplication.bitsPerPixel, desktopBitsPerPixel);
    // The ruler colour is kept already packed for the desktop's depth, so it has to be made after
    // that depth is known.
    EXPECT_EQ(RulerColour, platform::packPixel(100, 100, 100, desktopBitsPerPixel));
}

// No test helper has installed the hook in this program: start-up alone must have.
TEST_F(EditorShellTest, StartUpSendsTheEditingOperationsRedrawRequestsToTheViews) {
    // The points are (0,0), (1,1) and (2,0): not on one line, so they make a real triangle.
    for (int i = 0; i < 3; ++i)
        appendVertex(i, i % 2, 0);
    const std::array corners{0, 1, 2};
    setVertexSelectionList(corners);
    createFaceFromSelection();
    clearVertexSelection();
    selectFace(0);
    // Cleared only now, so that marks left by the preparation above cannot pass for those of the
    // deletion. Both views are closed, so no redraw pass clears the new marks before they are
    // read.
    topView.needsRedraw = perspectiveView.needsRedraw = 0;
    deleteSelectedFaces();
    EXPECT_EQ(topView.needsRedraw, 1);
    EXPECT_EQ(perspectiveView.needsRedraw, 1);
}

TEST_F(EditorShellTest, EachViewOpensAndClosesFromTheMenuAndByItsCloseBox) {
    // Each view is opened twice, because it has two ways to close: the menu command first, then
    // the close box. Both must leave the same state behind.
    for (const ViewCase& entry : viewCases) {
        SCOPED_TRACE(entry.title);
        choose(entry.command);
        ASSERT_EQ(entry.view->isOpen, 1);
        EXPECT_TRUE(checked(entry.command));
        QWidget* outer = outerWidget(entry.window->hwnd);
        ASSERT_NE(outer, nullptr);
        EXPECT_EQ(outer->windowTitle(), QString::fromUtf8(entry.title));
        EXPECT_EQ(outer->frameGeometry().size(), QSize(256, 275));
        const QImage picture = presented(entry.window->hwnd);
        ASSERT_FALSE(picture.isNull());
        // The mask drops the alpha byte, which qRgb sets to 255 and the picture need not. Pixel
        // (1, 1) is close to the corner, away from the centre axes.
        EXPECT_EQ(picture.pixel(1, 1) & 0xFFFFFF, entry.background & 0xFFFFFF);

        choose(entry.command);
        EXPECT_EQ(entry.view->isOpen, 0);
        EXPECT_FALSE(checked(entry.command));
        // Whether the handle was reset or kept its old value, it must no longer name a window.
        EXPECT_FALSE(IsWindow(entry.window->hwnd));

        choose(entry.command);
        ASSERT_EQ(entry.view->isOpen, 1);
        // Looked up again, because re-opening made a new window; the `outer` found above belonged
        // to the one just closed.
        auto* sub = qobject_cast<QMdiSubWindow*>(outerWidget(entry.window->hwnd));
        ASSERT_NE(sub, nullptr);
        sub->close();
        // Lets the program handle the close before its results are read.
        run();
        EXPECT_EQ(entry.view->isOpen, 0);
        EXPECT_FALSE(checked(entry.command));
        EXPECT_FALSE(IsWindow(entry.window->hwnd));
    }
}

TEST_F(EditorShellTest, DisplayOptionsToggleTheirCheckMarksAndRedrawTheOrthographicViews) {
    struct Case {
        int command;
        int* flag;
        int atStart;
    };
    const Case cases[] = {{RulesCommand, &showRulers, 1}, {MouseAxesCommand, &showMouseAxes, 0}};
    for (const Case& entry : cases) {
        // Two rounds, there and back: the rulers go 1, 0, 1 and the mouse axes 0, 1, 0, so each
        // option ends as it began.
        for (const int expected : {1 - entry.atStart, entry.atStart}) {
            // Opening and closing a view leaves it unmarked, and closed views keep marks.
            choose(PerspectiveCommand);
            choose(PerspectiveCommand);
            choose(TopViewCommand);
            choose(TopViewCommand);
            // Both marks must be down before the command, or the checks after it would prove
            // nothing.
            ASSERT_EQ(perspectiveView.needsRedraw, 0);
            ASSERT_EQ(topView.needsRedraw, 0);
            choose(entry.command);
            EXPECT_EQ(*entry.flag, expected);
            EXPECT_EQ(checked(entry.command), expected == 1);
            // The top view is closed, so no pass takes its mark away. The perspective view must
            // stay unmarked, as these options do not call for a redraw of it.
            EXPECT_EQ(topView.needsRedraw, 1);
            EXPECT_EQ(perspectiveView.needsRedraw, 0);
        }
    }
}

TEST_F(EditorShellTest, RulesShowInThePresentedPicturesOnlyWhileChecked) {
    choose(TopViewCommand);
    // The vertical centre axis runs down column 125 of the 250-pixel view.
    const auto axisPixel = [] { return presented(topAppWindow.hwnd).pixel(125, 40) & 0xFFFFFF; };
    // Column 125 is the middle of 250. Row 40 is well above the middle row, so only the vertical
    // axis can colour this pixel.
    EXPECT_EQ(axisPixel(), qRgb(100, 100, 100) & 0xFFFFFF);
    choose(RulesCommand);
    EXPECT_EQ(axisPixel(), qRgb(155, 155, 155) & 0xFFFFFF);
    choose(RulesCommand);
    EXPECT_EQ(axisPixel(), qRgb(100, 100, 100) & 0xFFFFFF);
}

TEST_F(EditorShellTest, ArrowKeysTurnTheMeshAboutTheWorldAxesAndEscapePutsItBack) {
    generateGrid();
    choose(PerspectiveCommand);
    const HWND view = perspectiveAppWindow.hwnd;
    const QImage unturned = presented(view);

    // One press turns the mesh by 5 degrees; the opposite arrow below must cancel it.
    key(view, Qt::Key_Left);
    run();
    EXPECT_NEAR(turnAboutY(), 5, 1e-3);
    EXPECT_NE(presented(view), unturned);
    key(view, Qt::Key_Right);
    run();
    EXPECT_TRUE(isIdentity(meshFrame.frame->transform()));

    // Four presses of 5 degrees make the 20 degrees checked below: about -0.342 for y and 0.940
    // for z.
    for (int press = 0; press < 4; ++press)
        key(view, Qt::Key_Up);
    run();
    const auto& m = meshFrame.frame->transform().m;
    EXPECT_NEAR(m[2][1], -std::sin(20 * 3.14159265358979 / 180), 1e-5); // +z turns towards -y
    EXPECT_NEAR(m[2][2], std::cos(20 * 3.14159265358979 / 180), 1e-5);

    key(view, Qt::Key_Escape);
    run();
    EXPECT_TRUE(isIdentity(meshFrame.frame->transform()));
    // Besides the matrix, the picture must return to the first one, which shows that Escape also
    // had the view drawn again.
    EXPECT_EQ(presented(view), unturned);
    EXPECT_TRUE(IsWindow(frameWindow.hwnd)); // Escape in a view does not close the program

    key(view, Qt::Key_Up);
    key(view, Qt::Key_Left);
    run();
    // Turns about different axes do not commute, so Up then Left must differ from Left then Up.
    // Were the keys merely adding to two stored angles, both orders would end in the same matrix.
    const rm::D3DRMMATRIX4D upThenLeft = meshFrame.frame->transform();
    // Back to the unturned mesh, so that the second order starts from the same state as the first.
    key(view, Qt::Key_Escape);
    key(view, Qt::Key_Left);
    key(view, Qt::Key_Up);
    run();
    EXPECT_FALSE(sameMatrix(upThenLeft, meshFrame.frame->transform()));
    key(view, Qt::Key_Escape);
    run();
}

TEST_F(EditorShellTest, SpinTurnsTheMeshOneStepPerMessageOnlyWhileThePerspectiveViewIsOpen) {
    // The spin is switched on with no view open: the messages handled meanwhile must not turn the
    // mesh.
    choose(StartCommand);
    EXPECT_EQ(spinning, 1);
    EXPECT_TRUE(isIdentity(meshFrame.frame->transform())); // no view: no turn

    choose(PerspectiveCommand);
    // Read after the view is open, because the spin is already on and opening the view may itself
    // have turned the mesh.
    const double start = turnAboutY();
    // WM_NULL posted to no window does nothing by itself; it only makes the main loop go round
    // once more.
    for (int message = 0; message < 3; ++message)
        PostMessageA(nullptr, WM_NULL, 0, 0);
    const int passes = run();
    EXPECT_GE(passes, 3);
    // The turn is measured against the passes that really took place, as other messages may be
    // waiting besides the three: 3 passes give 15 degrees, 4 give 20. The plain difference works
    // because the angle stays far from 180.
    EXPECT_NEAR(turnAboutY() - start, 5.0 * passes, 1e-2);
    EXPECT_EQ(perspectiveView.needsRedraw, 1); // the turned mesh shows after the next message

    // Closed views keep their marks, so the marks show what "Stop" asked for: all views.
    choose(PerspectiveCommand);
    choose(TopViewCommand);
    choose(TopViewCommand);
    // A sum of 0 means that neither view is marked, so the marks seen after "Stop" are its own.
    ASSERT_EQ(perspectiveView.needsRedraw + topView.needsRedraw, 0);
    choose(StopCommand);
    EXPECT_EQ(spinning, 0);
    EXPECT_TRUE(isIdentity(meshFrame.frame->transform()));
    EXPECT_EQ(topView.needsRedraw, 1);
    EXPECT_EQ(perspectiveView.needsRedraw, 1);
}

TEST_F(EditorShellTest, TheSpinAdvancesForAMouseMoveOverAnyWindowOfTheProgram) {
    choose(TopViewCommand);
    choose(PerspectiveCommand);
    choose(PositionCommand);
    ASSERT_NE(positionDialog.window, nullptr);
    choose(StartCommand);
    auto* frame = static_cast<QMainWindow*>(outerWidget(frameWindow.hwnd));
    QWidget* dialog = outerWidget(positionDialog.window);
    const QMenuBar* bar = frame->menuBar();
    // The stored rectangle of the whole view is in screen coordinates and begins with the caption,
    // so a point 8 pixels below its top lies on the title bar.
    const QRect caption = asRect(topAppWindow.windowRect);
    struct Place {
        const char* name;
        QWindow* window;
        QPoint global;
    };
    const Place places[] = {
        {"the position dialog", dialog->windowHandle(), dialog->mapToGlobal(QPoint(4, 4))},
        {"a control of the position dialog", dialog->windowHandle(),
         dialog->findChild<QWidget*>(QStringLiteral("control1000"))->mapToGlobal(QPoint(2, 2))},
        {"the menu bar", frame->windowHandle(),
         bar->mapToGlobal(QPoint(bar->width() - 8, bar->height() / 2))},
        {"a view's caption", frame->windowHandle(), caption.topLeft() + QPoint(100, 8)},
        {"a view's client area", frame->windowHandle(), clientOnScreen(topAppWindow.hwnd).center()},
    };
    // Controls and views are reached through the native window that holds them, the dialog's or
    // the frame's, which is why several places share a window.
    for (const Place& place : places) {
        SCOPED_TRACE(place.name);
        // Step 0 brings the mouse to the place and step 1 moves it by one pixel there, so the
        // second move begins and ends over the same part of the window.
        for (const int step : {0, 1}) {
            const double before = turnAboutY();
            // QTest wants a position inside the window, while the places were noted in screen
            // coordinates.
            QTest::mouseMove(place.window,
                             place.window->mapFromGlobal(place.global + QPoint(step, 0)));
            const int passes = run();
            EXPECT_GE(passes, 1);
            // The angle jumps from 180 to -180 in the course of so many turns, and the remainder
            // undoes that. From 178 to -177 the difference is -355, which becomes the 5 degrees
            // really turned.
            EXPECT_NEAR(std::remainder(turnAboutY() - before, 360.0), 5.0 * passes, 1e-2);
        }
    }
    choose(StopCommand);
}

TEST_F(EditorShellTest, AReopenedPerspectiveViewIsLitByItsOwnThreeLightsOnly) {
    generateGrid();
    choose(PerspectiveCommand);
    const QImage first = presented(perspectiveAppWindow.hwnd);
    // Any light left behind by a closed view would add to those of the next and change the
    // picture. The second round catches what builds up from one opening to the next.
    for (int round = 0; round < 2; ++round) {
        // The first call closes the view and the second opens it again.
        choose(PerspectiveCommand);
        choose(PerspectiveCommand);
        ASSERT_EQ(perspectiveView.isOpen, 1);
        EXPECT_EQ(presented(perspectiveAppWindow.hwnd), first) << "round " << round;
        EXPECT_EQ(perspectiveView.devicePart.quality, 136);
    }
    choose(PerspectiveCommand);
}

TEST_F(EditorShellTest, AClosedViewLeavesNoCameraOrLightInTheScene) {
    // The frames a view put under the root, kept alive here to see where they are after.
    struct Held {
        // Each pointer here owns one reference, taken in take() and given back in
        // expectOutOfTheScene(). Without it a frame could be destroyed with its view, and asking
        // for its parent would read freed memory.
        std::vector<rm::IDirect3DRMFrame*> frames;
        void take(FrameHolder& holder) {
            ASSERT_NE(holder.frame, nullptr);
            // Checked while the view is open: a frame that was not in the scene to begin with
            // would make the later check pass for nothing.
            ASSERT_EQ(holder.frame->parent(), sceneRoot.root.frame);
            holder.frame->AddRef();
            frames.push_back(holder.frame);
        }
        void expectOutOfTheScene() {
            for (rm::IDirect3DRMFrame* frame : frames) {
                // No parent means that the frame was detached from the root, not merely let go by
                // the view.
                EXPECT_EQ(frame->parent(), nullptr);
                frame->Release();
            }
            // The references are gone, so the pointers must go too; the same object then serves
            // for the next view.
            frames.clear();
        }
    };
    Held held;
    choose(TopViewCommand);
    held.take(topView.camera);
    choose(TopViewCommand); // closed from the menu
    held.expectOutOfTheScene();

    choose(PerspectiveCommand);
    held.take(perspectiveView.camera);
    held.take(perspectiveView.ambientLight.carrier);
    held.take(perspectiveView.directionalLight.carrier);
    held.take(spotLight.carrier);
    // Closed by its close box this time, so both ways of closing are covered between the two
    // views.
    qobject_cast<QMdiSubWindow*>(outerWidget(perspectiveAppWindow.hwnd))->close();
    run();
    held.expectOutOfTheScene();
    // The spot light is a global that outlives the view, so its pointer has to be reset when the
    // view closes.
    EXPECT_EQ(spotLight.light, nullptr);
}

TEST_F(EditorShellTest, RestoringTheMaximisedFrameGivesTheCentredWindowOfThePreparedSize) {
    QWidget* frame = outerWidget(frameWindow.hwnd);
    // Copied before the first restore, so that both rounds are held to the place prepared at
    // start-up, whatever later moves store in these fields.
    const QPoint centred(frameWindow.x, frameWindow.y);
    const QSize prepared(frameWindow.outerWidth, frameWindow.outerHeight);
    // The second round shows that maximising again did not overwrite the normal place and size.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        ASSERT_TRUE(frame->isMaximized());
        ShowWindow(frameWindow.hwnd, SW_RESTORE);
        run();
        EXPECT_FALSE(frame->isMaximized());
        EXPECT_EQ(frame->frameGeometry().topLeft(), centred); // the caption too is on the screen
        // The position is that of the frame with its caption, but size() leaves the window
        // manager's decoration out: the prepared size is compared with the inner one.
        EXPECT_EQ(frame->size(), prepared);
        EXPECT_EQ(asRect(frameWindow.screenClientRect), clientOnScreen(frameWindow.hwnd));
        ShowWindow(frameWindow.hwnd, SW_SHOWMAXIMIZED);
        run();
        EXPECT_TRUE(frame->isMaximized());
        EXPECT_EQ(frame->frameGeometry(), frame->screen()->availableGeometry());
    }
}

TEST_F(EditorShellTest, TheFrameKeepsItsMdiClientAndTheOpenViewsRectanglesCurrent) {
    // Maximised at start-up: the MDI client covers the whole client area.
    EXPECT_EQ(frameWindow.hasMdiClient, 1);
    EXPECT_EQ(asRect(frameWindow.screenClientRect), clientOnScreen(frameWindow.hwnd));
    // The stored width and height are those of the client area, not of the window with its
    // borders.
    EXPECT_EQ(QSize(frameWindow.width, frameWindow.height), clientWidget(frameWindow.hwnd)->size());
    EXPECT_EQ(outerWidget(frameWindow.mdiClient)->geometry(),
              QRect(QPoint(0, 0), clientWidget(frameWindow.hwnd)->size()));
    EXPECT_TRUE(asRect(frameWindow.windowRect).contains(asRect(frameWindow.screenClientRect)));

    AppWindow* const views[] = {&topAppWindow, &frontAppWindow, &perspectiveAppWindow};
    for (const int command : {TopViewCommand, FrontViewCommand, PerspectiveCommand})
        choose(command);
    ShowWindow(frameWindow.hwnd, SW_RESTORE);
    MoveWindow(frameWindow.hwnd, 40, 30, 900, 700, TRUE);
    run();
    EXPECT_EQ(asRect(frameWindow.screenClientRect), clientOnScreen(frameWindow.hwnd));
    EXPECT_EQ(outerWidget(frameWindow.mdiClient)->size(), clientWidget(frameWindow.hwnd)->size());
    for (AppWindow* view : views)
        EXPECT_EQ(asRect(view->screenClientRect), clientOnScreen(view->hwnd)) << view->title;

    // A move that keeps the size: only the frame's WM_MOVE tells the views where they
    // now are, and it marks the orthographic views before the next redraw pass.
    std::vector<QRect> before;
    // Noted before the move, to check afterwards that each view went exactly as far as the frame.
    for (AppWindow* view : views)
        before.push_back(asRect(view->screenClientRect));
    const QSize clientSize = clientWidget(frameWindow.hwnd)->size();
    const QRect outer = asRect(frameWindow.windowRect);
    MoveWindow(frameWindow.hwnd, outer.left() + 50, outer.top() + 20, outer.width(), outer.height(),
               TRUE);
    QCoreApplication::processEvents(); // Qt's move, without the main loop's redraw pass
    // Had the size changed as well, WM_SIZE could have updated the rectangles, and the checks
    // below would say nothing about WM_MOVE.
    ASSERT_EQ(clientWidget(frameWindow.hwnd)->size(), clientSize);
    EXPECT_EQ(asRect(frameWindow.screenClientRect), clientOnScreen(frameWindow.hwnd));
    for (std::size_t index = 0; index < before.size(); ++index) {
        // Two separate demands: the stored rectangle moved by (50, 20) with the frame, and it
        // agrees with where Qt now has the view.
        EXPECT_EQ(asRect(views[index]->screenClientRect), before[index].translated(50, 20))
            << views[index]->title;
        EXPECT_EQ(asRect(views[index]->screenClientRect), clientOnScreen(views[index]->hwnd));
    }
    // Readable only because run() has not been called since the move: a redraw pass would have
    // taken the marks down.
    EXPECT_EQ(topView.needsRedraw, 1);
    EXPECT_EQ(frontView.needsRedraw, 1);
    run();

    // The perspective view moved by itself presents at its new place next time.
    MoveWindow(perspectiveAppWindow.hwnd, 300, 120, 256, 275, TRUE);
    // Checked straight after the move, with no run() between, for the same reason.
    EXPECT_EQ(perspectiveView.needsRedraw, 1);
    EXPECT_EQ(asRect(perspectiveAppWindow.screenClientRect),
              clientOnScreen(perspectiveAppWindow.hwnd));
}

TEST_F(EditorShellTest, AViewsWindowMenuOffersOnlyWhatWorks) {
    choose(TopViewCommand);
    choose(FrontViewCommand);
    auto* sub = qobject_cast<QMdiSubWindow*>(outerWidget(frontAppWindow.hwnd));
    ASSERT_NE(sub, nullptr);
    // A view can be neither resized, minimised nor maximised: none of these is offered.
    QStringList offered;
    QAction* close = nullptr;
    for (QAction* action : sub->systemMenu()->actions()) {
        // Separators and hidden actions are not on offer to the user, so they do not count.
        if (action->isSeparator() || !action->isVisible())
            continue;
        offered << action->text();
        // Compared through Qt's own translation, so the action is found whatever language the menu
        // is shown in.
        if (action->text() == QMdiSubWindow::tr("&Close"))
            close = action;
    }
    EXPECT_EQ(offered, QStringList({QMdiSubWindow::tr("&Move"), QMdiSubWindow::tr("Stay on &Top"),
                                    QMdiSubWindow::tr("&Close")}))
        << offered.join(QStringLiteral(", ")).toStdString();
    ASSERT_NE(close, nullptr);
    const QList<QKeySequence> shortcuts = close->shortcuts();
    ASSERT_FALSE(shortcuts.isEmpty());

    // Every key shown beside "Fermer", and Ctrl+W, closes the active view as Ctrl+F4 does.
    QList<QKeyCombination> keys;
    // Each of these shortcuts is taken as a single key combination, its first.
    for (const QKeySequence& shortcut : shortcuts)
        keys << shortcut[0];
    keys << QKeyCombination(Qt::ControlModifier, Qt::Key_W);
    // The views have no native window of their own, so the keys are sent to the frame's, as the
    // system would.
    QWindow* frame = outerWidget(frameWindow.hwnd)->windowHandle();
    for (const QKeyCombination& pressed : keys) {
        SCOPED_TRACE(QKeySequence(pressed).toString().toStdString());
        // The key before this one closed the view; it is opened again for the next.
        if (frontView.isOpen == 0)
            choose(FrontViewCommand);
        // The keys act on the active view. Were the top view active, it would be the one to close
        // and the checks below would fail for the wrong reason.
        ASSERT_EQ(activeMdiChild(frameWindow.mdiClient), frontAppWindow.hwnd);
        QTest::keyClick(frame, pressed.key(), pressed.keyboardModifiers());
        run();
        EXPECT_EQ(frontView.isOpen, 0);
        EXPECT_FALSE(checked(FrontViewCommand));
        EXPECT_FALSE(IsWindow(frontAppWindow.hwnd));
        // One key closes one view: the other must stay open.
        EXPECT_EQ(topView.isOpen, 1);
    }
}

TEST_F(EditorShellTest, MdiKeysAreFollowedByNoRedrawPassAndCtrlF4ClosesTheActiveView) {
    choose(TopViewCommand);
    choose(FrontViewCommand);
    QWindow* frame = outerWidget(frameWindow.hwnd)->windowHandle();
    // Puts a mark on the top view that a redraw pass would take down, which makes a pass visible
    // to the loop below.
    requestRedraw(1);
    QTest::keyClick(frame, Qt::Key_F6, Qt::ControlModifier);
    bool translated = false;
    MSG message;
    // The messages are taken one by one here instead of through run(), because the result of
    // processMessage has to be seen for each. It returns false for a key the MDI handling
    // consumed, and then the mark must be as it was just before.
    while (takeMessage(&message, false)) {
        const int marked = topView.needsRedraw;
        if (!processMessage(message)) {
            translated = true;
            EXPECT_EQ(topView.needsRedraw, marked); // no pass drew the marked view
        }
    }
    // Without this the test could pass with no such key ever met, since the check inside the loop
    // would not have run.
    EXPECT_TRUE(translated);

    QTest::keyClick(frame, Qt::Key_F4, Qt::ControlModifier);
    run();
    // Which view Ctrl+F6 left active is not assumed: exactly one of the two must have closed, and
    // each check mark must agree with its own view.
    EXPECT_EQ(topView.isOpen + frontView.isOpen, 1);
    EXPECT_EQ(checked(TopViewCommand), topView.isOpen == 1);
    EXPECT_EQ(checked(FrontViewCommand), frontView.isOpen == 1);
}

} // namespace
