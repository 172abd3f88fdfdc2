// The main menu's commands on the scene: "Mesh", "Face", "Suprimer", "Inverser la
// sélection", "Copier", "Coller", "Position de la souris", and the file commands with the
// unsaved-work question ("Nouveau", "Sauvegarder...", "Charger...", "Quitter", Escape).
#include "editor/app_dialogs.h"
#include "editor/frame_procedure.h"
#include "editor/startup.h"
#include "editor/unsaved_work.h"
#include "framework/app_window.h"
#include "platform/dialog.h"
#include "scene/editing.h"
#include "scene/model.h"
#include "scene/scene_file.h"
#include "support/dialogs_modal.h"
#include "support/editor_session.h"
#include "views/view_options.h"
#include "views/view_window.h"

#include <QDialog>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <vector>

using namespace platform;
using namespace editor_test;

namespace {

// Types the path into the file dialog's name box and confirms, as a user would.
ModalScript::Step chooseFile(const QString& path) {
    return onModal<QFileDialog>([path](QFileDialog* dialog) {
        auto* box = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        // Without the name box the step returns false and leaves the dialog untouched, rather than
        // confirming a name that was never typed.
        if (box == nullptr)
            return false;
        box->setText(path);
        // QFileDialog declares accept() protected while QDialog has it public, so the call goes
        // through the base class. It is virtual, so the file dialog's own checks of the name still
        // run.
        static_cast<QDialog*>(dialog)->accept();
        return true;
    });
}

// Stands for a user who gives up in the file dialog: no path is set, and the command that opened
// it gets a rejected dialog.
ModalScript::Step cancelFileDialog() {
    return onModal<QFileDialog>([](QFileDialog* dialog) {
        dialog->reject();
        return true;
    });
}

// A scene of one triangle, made through the model.
void makeTriangle() {
    // A face is made from what is selected, so vertices left selected by earlier steps would
    // become corners of this one too.
    clearVertexSelection();
    for (int corner = 0; corner < 3; ++corner) {
        // The index is read before the append, when the count is still the place the new vertex
        // will take. This also holds when the scene already has vertices. The corners come out as
        // (0,0,0), (1,1,0) and (2,0,0).
        const int index = VertexTable.count;
        appendVertex(corner, corner == 1 ? 1 : 0, 0);
        toggleVertexSelection(index);
    }
    createFaceFromSelection();
    // The tests start with nothing selected, so each picks its own vertices.
    clearVertexSelection();
}

// Opening and closing the perspective and the top view leaves both unmarked, so that a
// later mark shows what a command asked for.
void unmarkTopAndPerspective() {
    // Each command comes twice because it toggles its view: from closed, the first opens it and
    // the second closes it. Both views must therefore be closed on entry; an open one would be
    // closed and then opened again.
    for (const int command :
         {TopViewCommand, TopViewCommand, PerspectiveCommand, PerspectiveCommand})
        choose(command);
}

// Each test gets a new fixture, so neither the session nor the files in the folder carry over.
// QTemporaryDir deletes its folder when the fixture is destroyed.
class EditorCommandsTest : public ::testing::Test {
protected:
    EditorSession session;
    QTemporaryDir folder;
};

TEST_F(EditorCommandsTest, MeshFaceDeleteAndInvertChangeTheModelAndRedraw) {
    unmarkTopAndPerspective();
    choose(MeshCommand);
    EXPECT_EQ(VertexTable.count, 225);
    EXPECT_EQ(FaceTable.count, 392);
    // The mark was cleared just before the command, so a 1 here can come only from "Mesh".
    EXPECT_EQ(perspectiveView.needsRedraw, 1);

    unmarkTopAndPerspective();
    toggleVertexSelection(0);
    choose(InvertCommand);
    // One of the 225 vertices was selected, so inverting leaves the other 224.
    EXPECT_EQ(VertexSelection.count, 224);
    EXPECT_FALSE(VertexSelection.contains(0));
    EXPECT_EQ(topView.needsRedraw, 1);
    // A changed selection asks the top view to redraw but not the perspective, unlike the commands
    // below that change faces.
    EXPECT_EQ(perspectiveView.needsRedraw, 0);

    // "Face", "Suprimer" and a "Face" that makes nothing each redraw all seven views.
    const auto expectAllViewsMarked = [](const char* after) {
        // These two are checked because unmarkTopAndPerspective puts just these two in a known
        // state before the command. The text in `after` tells which command failed.
        EXPECT_EQ(topView.needsRedraw, 1) << after;
        EXPECT_EQ(perspectiveView.needsRedraw, 1) << after;
    };
    clearVertexSelection();
    for (const int vertex : {0, 1, 15})
        toggleVertexSelection(vertex);
    unmarkTopAndPerspective();
    choose(FaceCommand);
    // The grid's 392 faces fill places 0 to 391, so the new one is at 392. The assertion stops the
    // test before a face that does not exist is read.
    ASSERT_EQ(FaceTable.count, 393);
    EXPECT_EQ(FaceTable[392].vertexCount, 3);
    expectAllViewsMarked("Face");

    clearVertexSelection();
    unmarkTopAndPerspective();
    choose(FaceCommand); // no face without three vertices, and still a redraw of all
    EXPECT_EQ(FaceTable.count, 393);
    expectAllViewsMarked("Face without a face");

    // One face from the start of the table and the one just added at its end: 393 less 2 leaves
    // 391. The face selection must end up empty, since it would otherwise still refer to deleted
    // faces.
    selectFace(0);
    selectFace(392);
    unmarkTopAndPerspective();
    choose(DeleteCommand);
    EXPECT_EQ(FaceTable.count, 391);
    EXPECT_EQ(FaceSelection.count, 0);
    expectAllViewsMarked("Suprimer");

    unmarkTopAndPerspective();
    // The encoded scene serves as a snapshot: equal bytes mean that pasting changed nothing that a
    // scene file would hold. The views must stay unmarked as well.
    const std::vector<std::uint8_t> before = encodeScene();
    choose(PasteCommand);
    EXPECT_EQ(encodeScene(), before);
    EXPECT_EQ(topView.needsRedraw, 0);
    EXPECT_EQ(perspectiveView.needsRedraw, 0);
}

TEST_F(EditorCommandsTest, CopyAddsTheSelectedVerticesAtTheTypedOffset) {
    makeTriangle();
    toggleVertexSelection(0);
    toggleVertexSelection(2);
    // The step is queued before the command, because choose() returns only after the modal dialog
    // has closed.
    ModalScript script;
    script.then(onModal<QDialog>([](QDialog* dialog) {
        const HWND box = windowOfWidget(dialog);
        // Makes sure that the dialog on screen is the copy dialog before its fields are filled in.
        if (box == nullptr || box != copyDialog.window)
            return false;
        SetDlgItemTextA(box, dialog_ids::CopyX, "1.5");
        SetDlgItemTextA(box, dialog_ids::CopyY, "-2");
        // Text that is not a number counts as an offset of 0, which the z check below relies on.
        SetDlgItemTextA(box, dialog_ids::CopyZ, "abc");
        // Posted rather than sent, so OK is handled after this step has returned and not while it
        // is still running.
        PostMessageA(box, WM_COMMAND, IDOK, 0);
        return true;
    }));
    choose(CopyCommand);
    ASSERT_TRUE(script.finished());
    // Two selected vertices are added after the first three. Vertex 0 at (0,0,0) gives vertex 3 at
    // (1.5,-2,0), and vertex 2 at (2,0,0) gives vertex 4 at (3.5,-2,0).
    ASSERT_EQ(VertexTable.count, 5);
    EXPECT_FLOAT_EQ(VertexTable[3].x, 1.5f);
    EXPECT_FLOAT_EQ(VertexTable[3].y, -2.0f);
    EXPECT_FLOAT_EQ(VertexTable[4].x, 3.5f);
    EXPECT_FLOAT_EQ(VertexTable[4].z, 0.0f);
}

TEST_F(EditorCommandsTest, AboutShowsItsBoxUntilItIsClosed) {
    makeTriangle();
    const std::vector<std::uint8_t> before = encodeScene();
    bool shown = false;
    ModalScript script;
    script.then(onModal<QDialog>([&shown](QDialog* dialog) {
        const HWND box = windowOfWidget(dialog);
        // The box is recognised by its object name, so another dialog would not be closed in its
        // place.
        if (box == nullptr || dialog->objectName() != QStringLiteral("ABOUTDLG"))
            return false;
        shown = true;
        SendMessageA(box, WM_CLOSE, 0, 0);
        return true;
    }));
    choose(AboutCommand);
    ASSERT_TRUE(script.finished());
    EXPECT_TRUE(shown);
    EXPECT_EQ(encodeScene(), before);
    // Closing the box must close that window alone and leave the frame open.
    EXPECT_TRUE(IsWindow(frameWindow.hwnd));
}

TEST_F(EditorCommandsTest, MousePositionShowsTheDialogOnceAndAgainAfterItsClose) {
    choose(PositionCommand);
    // This dialog is modeless: choose() returns while it is still open, so no ModalScript is
    // needed and its window can be looked at directly.
    const HWND shown = positionDialog.window;
    ASSERT_NE(shown, nullptr);
    EXPECT_TRUE(checked(PositionCommand));
    choose(PositionCommand);
    // Choosing the command again keeps the same window; it neither opens a second one nor closes
    // the first.
    EXPECT_EQ(positionDialog.window, shown);

    SendMessageA(shown, WM_CLOSE, 0, 0);
    run();
    EXPECT_EQ(positionDialog.window, nullptr);
    // The menu's tick follows the dialog even when it is closed from its own window and not
    // through the menu.
    EXPECT_FALSE(checked(PositionCommand));
    choose(PositionCommand);
    EXPECT_NE(positionDialog.window, nullptr);
    EXPECT_TRUE(checked(PositionCommand));
    SendMessageA(positionDialog.window, WM_CLOSE, 0, 0);
    run();
}

TEST_F(EditorCommandsTest, NewAsksFirstWhenTheSceneChanged) {
    struct Case {
        QMessageBox::StandardButton answer;
        bool saves;
        // makeTriangle gives one face, so 1 means that the scene was kept and 0 that it was
        // emptied.
        int facesAfter;
    };
    const Case cases[] = {
        {QMessageBox::Cancel, false, 1},
        {QMessageBox::No, false, 0},
        {QMessageBox::Yes, true, 0},
    };
    for (const Case& entry : cases) {
        SCOPED_TRACE(entry.answer);
        makeTriangle();
        // The answer's number is part of the name, so a file saved in one case cannot be mistaken
        // for one saved in another.
        const QString path = folder.filePath(QStringLiteral("new-%1.KVL").arg(int(entry.answer)));
        AnsweredBox question;
        ModalScript script;
        script.then(answerBox(&question, entry.answer));
        // The file dialog follows "Yes" alone. A step queued for the other answers would never
        // run, and the script would not finish.
        if (entry.saves)
            script.then(chooseFile(path));
        choose(NewCommand);
        ASSERT_TRUE(script.finished());
        EXPECT_EQ(question.caption, QStringLiteral("Kavrel 0.1"));
        EXPECT_EQ(question.text,
                  QString::fromUtf8("La scène a été modifiée. Voulez-vous l'enregistrer ?"));
        EXPECT_EQ(FaceTable.count, entry.facesAfter);
        EXPECT_EQ(QFile::exists(path), entry.saves);
        // The cancelled case still holds its triangle. Emptying the scene and then noting it as
        // saved gives the next case, and the check after the loop, an empty scene without changes.
        newScene();
        rememberSceneAsSaved();
    }

    // Nothing changed since: no question at all.
    choose(NewCommand);
    EXPECT_EQ(VertexTable.count, 0);
}

TEST_F(EditorCommandsTest, AnsweringYesButCancellingTheSaveKeepsTheScene) {
    makeTriangle();
    AnsweredBox question;
    ModalScript script;
    // The steps are used in the order queued: first the question, then the file dialog that "Yes"
    // brings up.
    script.then(answerBox(&question, QMessageBox::Yes)).then(cancelFileDialog());
    choose(NewCommand);
    ASSERT_TRUE(script.finished());
    // A cancelled save cancels "Nouveau" too; otherwise the user would lose the work they had just
    // asked to keep.
    EXPECT_EQ(FaceTable.count, 1);
    EXPECT_TRUE(sceneHasUnsavedChanges());
}

TEST_F(EditorCommandsTest, SaveThenLoadRoundTripsAndOnlyAGoodFileReplacesTheScene) {
    makeTriangle();
    const QString path = folder.filePath(QStringLiteral("triangle.KVL"));
    {
        ModalScript script;
        script.then(chooseFile(path));
        choose(SaveCommand);
        ASSERT_TRUE(script.finished());
    }
    // The reference for the rest of the test: a cancelled load and a refused one must leave these
    // bytes, and the final load must bring them back.
    const std::vector<std::uint8_t> saved = encodeScene();
    EXPECT_FALSE(sceneHasUnsavedChanges());

    // Loading asks nothing for a saved scene; cancelling keeps it, unlike an emptying load.
    {
        ModalScript script;
        script.then(cancelFileDialog());
        choose(LoadCommand);
        ASSERT_TRUE(script.finished());
        EXPECT_EQ(encodeScene(), saved);
    }
    const QString bad = folder.filePath(QStringLiteral("bad.KVL"));
    {
        QFile file(bad);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // These are 11 bytes, hence the "octet 11" in the message expected below.
        file.write("not a scene");
    }
    {
        AnsweredBox error;
        ModalScript script;
        script.then(chooseFile(bad)).then(answerBox(&error, QMessageBox::Ok));
        choose(LoadCommand);
        ASSERT_TRUE(script.finished());
        EXPECT_EQ(error.text, QString::fromUtf8(LoadErrorText) +
                                  QStringLiteral("\nLe fichier est tronqué à l'octet 11."));
        EXPECT_EQ(encodeScene(), saved);
    }

    // Changes the saved scene, so the next load has to ask. "Non" goes on to the file dialog
    // without saving.
    generateGrid();
    {
        AnsweredBox question;
        ModalScript script;
        script.then(answerBox(&question, QMessageBox::No)).then(chooseFile(path));
        choose(LoadCommand);
        ASSERT_TRUE(script.finished());
        EXPECT_TRUE(question.shown);
    }
    EXPECT_EQ(encodeScene(), saved);
    EXPECT_FALSE(sceneHasUnsavedChanges());
}

TEST_F(EditorCommandsTest, QuitAndEscapeAskFirstAndCancelKeepsTheProgramRunning) {
    makeTriangle();
    // Cancelling leaves the triangle unsaved, so the second pass starts from the same state and
    // has to ask again.
    for (const bool byEscape : {false, true}) {
        AnsweredBox question;
        ModalScript script;
        script.then(answerBox(&question, QMessageBox::Cancel));
        if (byEscape)
            key(frameWindow.hwnd, Qt::Key_Escape);
        else
            choose(QuitCommand);
        run();
        ASSERT_TRUE(script.finished());
        EXPECT_TRUE(question.shown);
        EXPECT_TRUE(IsWindow(frameWindow.hwnd));
        EXPECT_EQ(FaceTable.count, 1);
    }
    // The frame's close box asks too; "Non" closes the program and every view with it.
    choose(TopViewCommand);
    choose(PerspectiveCommand);
    AnsweredBox question;
    ModalScript script;
    script.then(answerBox(&question, QMessageBox::No));
    // Closes the outer Qt widget, as the window system would, instead of sending a command to the
    // frame.
    outerWidget(frameWindow.hwnd)->close();
    run();
    ASSERT_TRUE(script.finished());
    EXPECT_EQ(quitRequested, 1);
    EXPECT_FALSE(IsWindow(frameWindow.hwnd));
    // Both views were opened just before, so these checks show that closing the frame took them
    // along.
    EXPECT_FALSE(IsWindow(topAppWindow.hwnd));
    EXPECT_FALSE(IsWindow(perspectiveAppWindow.hwnd));
    EXPECT_EQ(perspectiveView.isOpen, 0);
}

} // namespace
