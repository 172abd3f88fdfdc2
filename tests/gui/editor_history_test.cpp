// Undo and redo in the editor: the keys from the views and the frame, the two items of
// "Edition" with their texts and grey states, and the pictures every open view presents.
#include "support/editor_session.h"

#include "editor/frame_procedure.h"
#include "editor/view_input.h"
#include "framework/app_window.h"
#include "platform/window_internal.h"
#include "platform/window_widgets.h"
#include "scene/editing.h"
#include "scene/history.h"
#include "scene/model.h"
#include "views/interaction.h"

#include <QAction>
#include <QMainWindow>
#include <QTest>
#include <gtest/gtest.h>

#include <ostream>
#include <vector>

using namespace platform;
using editor_test::choose;
using editor_test::presented;
using editor_test::run;

namespace {

// Drives undo and redo with posted commands, mouse events and key clicks, and judges them by the
// images the open views present, the texts and enabled states of the two menu items, and the scene
// tables. The fixture opens three views, then empties the scene and the history, so a test starts
// with nothing to undo. Mouse events go to the frame's window at a point translated from a view's
// client area, which lets a drag begun in one view go on in another. Posted input needs run()
// before a result is read, and the menu items need a message taken by the main loop.
void mouse(QTest::MouseAction action, HWND window, QPoint point) {
    QWindow* frame = outerWidget(frameWindow.hwnd)->windowHandle();
    const QPoint local = frame->mapFromGlobal(clientWidget(window)->mapToGlobal(point));
    QTest::mouseEvent(action, frame, action == QTest::MouseMove ? Qt::NoButton : Qt::LeftButton,
                      Qt::NoModifier, local);
}

void keyWith(HWND window, Qt::Key key, Qt::KeyboardModifiers modifiers) {
    QTest::keyClick(clientWidget(window), key, modifiers);
    run();
}

void command(HWND view, int number) {
    PostMessageA(view, WM_COMMAND, static_cast<WPARAM>(number), 0);
    run();
}

struct ItemSeen {
    QString text;
    bool enabled;
    bool operator==(const ItemSeen&) const = default;
};

// GoogleTest finds this function by argument-dependent lookup, so a failed comparison prints the
// text and the grey state instead of raw bytes.
void PrintTo(const ItemSeen& seen, std::ostream* out) {
    *out << '"' << seen.text.toStdString() << '"' << (seen.enabled ? "" : " greyed");
}

ItemSeen item(int number) {
    const QAction* action = menuAction(GetMenu(frameWindow.hwnd), static_cast<UINT>(number));
    EXPECT_NE(action, nullptr);
    // A missing item has already failed the expectation above; the empty value lets the test go on
    // without dereferencing null.
    return action != nullptr ? ItemSeen{action->text(), action->isEnabled()} : ItemSeen{};
}

class EditorHistoryTest : public ::testing::Test {
protected:
    void SetUp() override {
        choose(TopViewCommand);
        choose(FrontViewCommand);
        choose(PerspectiveCommand);
        top = topAppWindow.hwnd;
        front = frontAppWindow.hwnd;
        // Front now covers x 300 to 555 and y 0 to 274, perspective x 0 to 255 and y 300 to 574,
        // so these two do not cover each other.
        MoveWindow(front, 300, 0, 256, 275, TRUE);
        MoveWindow(perspectiveAppWindow.hwnd, 0, 300, 256, 275, TRUE);
        run();
        command(top, MoveXYCommand);
        PostMessageA(top, WM_LBUTTONUP, 0, 0);
        run();
        newScene();
        // Comes after the commands and newScene(), so that nothing done during set-up is left as a
        // step to undo.
        clearHistory();
        settle();
    }

    // The main loop brings the items up to date after each message it takes.
    static void settle() {
        // WM_NULL asks for nothing; it gives the loop a message to take when none is waiting.
        PostMessageA(frameWindow.hwnd, WM_NULL, 0, 0);
        run();
    }

    std::vector<QImage> pictures() {
        run();
        // The order is fixed, so comparing two results with == compares the images view by view.
        return {presented(top), presented(front), presented(perspectiveAppWindow.hwnd)};
    }

    editor_test::EditorSession session;
    HWND top = nullptr;
    HWND front = nullptr;
};

// A triangle whose corner at top pixel (125, 125) is picked, then dragged.
void buildTriangle() {
    appendVertex(0, 1, 0);
    appendVertex(-4, -2, -3);
    appendVertex(3, 2, -4);
    for (const int i : {0, 1, 2})
        toggleVertexSelection(i);
    // The face is made from the selection, so the three vertices must be selected first and
    // deselected afterwards.
    createFaceFromSelection();
    clearVertexSelection();
    clearHistory();
}

TEST_F(EditorHistoryTest, CtrlZAfterADragRestoresEveryOpenViewsPicture) {
    buildTriangle();
    command(top, SelectionCommand);
    mouse(QTest::MouseMove, top, QPoint(125, 125));
    mouse(QTest::MouseClick, top, QPoint(125, 125));
    run();
    // Stops here if the click missed the corner, since the drag below would then have no picked
    // vertex to move.
    ASSERT_EQ(VertexSelection.count, 1);
    const auto beforeDrag = pictures();

    command(top, MoveXYCommand);
    mouse(QTest::MouseMove, top, QPoint(125, 125));
    mouse(QTest::MousePress, top, QPoint(125, 125));
    for (const QPoint step : {QPoint(130, 120), QPoint(140, 100), QPoint(150, 75)})
        mouse(QTest::MouseMove, top, step);
    run();
    // Ctrl+Z while the button is held does nothing: the drag is not over.
    keyWith(top, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(dragActive);
    mouse(QTest::MouseMove, front, QPoint(150, 100));
    mouse(QTest::MouseRelease, front, QPoint(150, 100));
    run();
    ASSERT_FALSE(dragActive);
    const auto afterDrag = pictures();
    // Without a visible change, the comparison after the undo would prove nothing.
    ASSERT_NE(afterDrag, beforeDrag);
    EXPECT_EQ(item(UndoCommand), (ItemSeen{"&Annuler Déplacer", true}));

    // The whole drag, carried into the front view, is one step.
    keyWith(front, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(pictures(), beforeDrag);
    // With the drag undone, the click that picked the corner is the next step down, and the drag
    // becomes the step to redo.
    EXPECT_EQ(item(UndoCommand), (ItemSeen{"&Annuler Selection", true}));
    EXPECT_EQ(item(RedoCommand), (ItemSeen{"&Rétablir Déplacer", true}));
    keyWith(top, Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(pictures(), afterDrag);
    keyWith(top, Qt::Key_Z, Qt::ControlModifier);
    // Ctrl+Shift+Z redoes as Ctrl+Y does: the line before undid the drag, and this brings it back.
    keyWith(top, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(pictures(), afterDrag);
    // From the frame itself, too.
    keyWith(frameWindow.hwnd, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(pictures(), beforeDrag);
}

TEST_F(EditorHistoryTest, TheItemsNameTheStepAndAreGreyedWithNothingToDo) {
    QStringList edition;
    // Submenu positions count from 0, so 1 is the second title. Separators are actions too and
    // give the empty texts in the list.
    for (QAction* action : popupWidget(GetSubMenu(GetMenu(frameWindow.hwnd), 1))->actions())
        edition << action->text();
    EXPECT_EQ(edition, (QStringList{"&Annuler", "&Rétablir", "", "&Copier", "C&oller", "",
                                    "&Suprimer", "", "&Inverser la sélection"}));
    EXPECT_EQ(item(UndoCommand), (ItemSeen{"&Annuler", false}));
    EXPECT_EQ(item(RedoCommand), (ItemSeen{"&Rétablir", false}));

    choose(MeshCommand);
    EXPECT_EQ(item(UndoCommand), (ItemSeen{"&Annuler Mesh", true}));
    EXPECT_EQ(item(RedoCommand), (ItemSeen{"&Rétablir", false}));
    command(top, SelectionFaceCommand);
    mouse(QTest::MouseMove, top, QPoint(120, 120));
    mouse(QTest::MouseClick, top, QPoint(120, 120));
    run();
    ASSERT_EQ(FaceSelection.count, 1);
    choose(DeleteCommand);
    // One face was selected, so 392 becomes 391; undoing brings back both the face and its
    // selection.
    EXPECT_EQ(FaceTable.count, 391);
    EXPECT_EQ(item(UndoCommand), (ItemSeen{"&Annuler Suprimer", true}));

    choose(UndoCommand);
    EXPECT_EQ(FaceTable.count, 392);
    EXPECT_EQ(FaceSelection.count, 1);
    EXPECT_EQ(item(UndoCommand), (ItemSeen{"&Annuler Selection Face", true}));
    EXPECT_EQ(item(RedoCommand), (ItemSeen{"&Rétablir Suprimer", true}));
    // Two steps remain, the face selection and the mesh; undoing both leaves an empty scene and
    // nothing more to undo.
    choose(UndoCommand);
    choose(UndoCommand);
    EXPECT_EQ(VertexTable.count, 0);
    EXPECT_EQ(item(UndoCommand), (ItemSeen{"&Annuler", false}));
    EXPECT_EQ(item(RedoCommand), (ItemSeen{"&Rétablir Mesh", true}));
    // A greyed item does nothing.
    choose(UndoCommand);
    EXPECT_EQ(item(RedoCommand), (ItemSeen{"&Rétablir Mesh", true}));
    choose(RedoCommand);
    EXPECT_EQ(VertexTable.count, 225);
    // "Nouveau" would ask about the unsaved grid first; what it does then is this.
    newScene();
    clearHistory();
    // The items are read from the menu, which shows the cleared history once the loop has taken
    // another message.
    settle();
    EXPECT_EQ(item(UndoCommand), (ItemSeen{"&Annuler", false}));
    EXPECT_EQ(item(RedoCommand), (ItemSeen{"&Rétablir", false}));
}

} // namespace
