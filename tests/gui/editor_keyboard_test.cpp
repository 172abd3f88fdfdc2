// The keyboard in the editor's real windows: a mnemonic on every menu title and item, the
// menu bar from Alt+letter and F10, and the main menu's keys from the frame and from any
// view, not from a dialog.
#include "editor/app_dialogs.h"
#include "editor/frame_procedure.h"
#include "editor/unsaved_work.h"
#include "editor/view_input.h"
#include "framework/app_window.h"
#include "platform/startup.h"
#include "scene/editing.h"
#include "scene/model.h"
#include "support/dialogs_modal.h"
#include "support/editor_session.h"

#include <QApplication>
#include <QFileDialog>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <set>

using namespace platform;
using namespace editor_test;

namespace {

// Checks that menus can be reached by letters and that the main menu's keys work wherever the
// focus is. Mnemonics and shortcuts are read from the menu actions; the effect of a key click is
// read from the scene tables, the active pop-up or the file dialog that opens. smallScene()
// rebuilds one known, saved scene before a key is tried, so no case depends on the one before. A
// modal window blocks the call that opens it, so the timer or script that closes it has to be set
// up first.
QMenuBar* menuBar() {
    return static_cast<QMainWindow*>(outerWidget(frameWindow.hwnd))->menuBar();
}

// The mnemonic of a menu text, lower case; 0 when it has none.
QChar mnemonic(const QString& text) {
    const qsizetype at = text.indexOf('&');
    // "Ac&tion" has its ampersand at 2 and gives 't'. An ampersand at the very end has no letter
    // after it and counts as no mnemonic.
    return at >= 0 && at + 1 < text.size() ? text[at + 1].toLower() : QChar();
}

// Every action of a menu but the separators and the entries the MDI client adds.
void expectUniqueMnemonics(const QList<QAction*>& actions, const QString& where) {
    std::set<QChar> seen;
    for (const QAction* action : actions) {
        if (action->isSeparator())
            continue;
        if (action->text().startsWith('&') && action->text()[1].isDigit())
            continue; // the window list's numbers
        const QChar letter = mnemonic(action->text());
        EXPECT_FALSE(letter.isNull())
            << where.toStdString() << ": " << action->text().toStdString();
        // insert() reports false for a letter already in the set. As letters are lower-cased, "&S"
        // and "&s" clash.
        EXPECT_TRUE(seen.insert(letter).second)
            << where.toStdString() << ": " << action->text().toStdString();
    }
}

class KeyboardTest : public ::testing::Test {
protected:
    EditorSession session;
};

TEST_F(KeyboardTest, EveryMenuTitleAndItemHasAMnemonicUniqueInItsMenu) {
    expectUniqueMnemonics(menuBar()->actions(), "barre de menus");
    // A call has its own set of letters, so two menus may use the same letter, but two items of
    // one menu may not.
    for (QAction* title : menuBar()->actions())
        expectUniqueMnemonics(title->menu()->actions(), title->text());
    // The view pop-up, as a view shows it.
    choose(TopViewCommand);
    bool shown = false;
    // Queued before TrackPopupMenu, which returns once the pop-up is closed; the callback
    // therefore runs while the menu is open.
    QTimer::singleShot(0, [&shown] {
        QWidget* open = QApplication::activePopupWidget();
        // A failed ASSERT leaves just this lambda. `shown` then stays false, so the check at the
        // end of the test fails as well.
        ASSERT_NE(open, nullptr);
        shown = true;
        expectUniqueMnemonics(open->actions(), "SPM1");
        // Separators are actions too and are included in the 17.
        EXPECT_EQ(open->actions().size(), 17);
        open->close();
    });
    TrackPopupMenu(viewPopupMenu, TPM_RIGHTBUTTON, 100, 100, 0, topAppWindow.hwnd, nullptr);
    run();
    EXPECT_TRUE(shown);
}

TEST_F(KeyboardTest, AltLetterAndF10OpenTheMenuBar) {
    struct MenuKey {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        const char* title;
    };
    const MenuKey cases[] = {
        {Qt::Key_F, Qt::AltModifier, "&Fichier"},  {Qt::Key_E, Qt::AltModifier, "&Edition"},
        {Qt::Key_V, Qt::AltModifier, "&Vues"},     {Qt::Key_T, Qt::AltModifier, "Ac&tion"},
        {Qt::Key_Question, Qt::AltModifier, "&?"}, {Qt::Key_F10, Qt::NoModifier, "&Fichier"},
    };
    choose(TopViewCommand);
    for (const HWND focus : {frameWindow.hwnd, topAppWindow.hwnd}) {
        for (const MenuKey& entry : cases) {
            SCOPED_TRACE(entry.title);
            QWidget* client = clientWidget(focus);
            client->setFocus();
            QTest::keyClick(client, entry.key, entry.modifiers);
            QCoreApplication::processEvents();
            auto* open = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            ASSERT_NE(open, nullptr);
            EXPECT_EQ(open->title(), QString::fromUtf8(entry.title));
            // The pop-up must be gone before the next key, or activePopupWidget() could still
            // return this one.
            open->close();
            QCoreApplication::processEvents();
            run();
        }
    }
    // F10 posts no key to the view.
    EXPECT_EQ(toolMode, ToolMode::CreateVertex);
}

TEST_F(KeyboardTest, TheMenusShowTheKeysOfTheirCommands) {
    // Must come before the texts are read: the native name of the Delete key is "Suppr" only with
    // the French translation in place.
    ASSERT_TRUE(loadFrenchTranslations());
    struct Shown {
        int command;
        const char* keys; // as this desktop writes them in French; "" for none
    };
    const Shown cases[] = {
        {NewCommand, "Ctrl+N"},  {LoadCommand, "Ctrl+O"},  {SaveCommand, "Ctrl+S"},
        {QuitCommand, "Ctrl+Q"}, {DeleteCommand, "Suppr"}, {InvertCommand, "Ctrl+I"},
        {FaceCommand, "Ctrl+F"}, {CopyCommand, ""},        {TopViewCommand, ""},
        {RulesCommand, ""},      {MeshCommand, ""},
    };
    for (const Shown& entry : cases) {
        QAction* action = menuAction(GetMenu(frameWindow.hwnd), static_cast<UINT>(entry.command));
        ASSERT_NE(action, nullptr);
        EXPECT_EQ(action->shortcut().toString(QKeySequence::NativeText), QString(entry.keys))
            << entry.command;
        // The key belongs to the action's shortcut; it must not also stand in the text after a
        // tab, the way Win32 menu strings carry it.
        EXPECT_FALSE(action->text().contains('\t')) << entry.command;
    }
}

// Three vertices, the first two selected, and one face of all three, selected.
void smallScene() {
    newScene();
    appendVertex(0, 0, 0);
    appendVertex(2, 0, 0);
    appendVertex(0, 2, 0);
    const std::array all{0, 1, 2};
    // createFaceFromSelection() takes its corners from the selection, so all three are selected
    // for it and the selection is then cut down to vertices 0 and 1.
    setVertexSelectionList(all);
    createFaceFromSelection();
    clearVertexSelection();
    toggleVertexSelection(0);
    toggleVertexSelection(1);
    selectFace(0);
    // Last, so that the edits above do not count as unsaved work and Ctrl+N can empty the scene
    // without a question.
    rememberSceneAsSaved();
}

struct KeyCase {
    const char* name;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    std::function<bool()> happened;
    // Runs after smallScene() and before the key; by default it does nothing.
    std::function<void()> prepare = [] {};
};

// The expected counts follow from smallScene(): three vertices with 0 and 1 selected, and one
// selected face. Deleting takes the face and leaves all three vertices; inverting leaves vertex 2
// as the whole selection; Ctrl+F needs a third selected vertex, which its preparation adds, and
// raises the faces from 1 to 2.
const KeyCase keyCases[] = {
    {"Ctrl+N empties the scene", Qt::Key_N, Qt::ControlModifier,
     [] { return VertexTable.count == 0; }},
    {"Suppr deletes the selected face", Qt::Key_Delete, Qt::NoModifier,
     [] { return FaceTable.count == 0 && VertexTable.count == 3; }},
    {"Ctrl+I inverts the selections", Qt::Key_I, Qt::ControlModifier,
     [] { return VertexSelection.count == 1 && VertexSelection[0] == 2; }},
    {"Ctrl+F makes a face", Qt::Key_F, Qt::ControlModifier, [] { return FaceTable.count == 2; },
     [] { toggleVertexSelection(2); }},
};

TEST_F(KeyboardTest, TheKeysRunTheirCommandsFromTheFrameAndFromEveryView) {
    for (const int command : {TopViewCommand, FrontViewCommand, PerspectiveCommand})
        choose(command);
    const HWND windows[] = {frameWindow.hwnd, frameWindow.mdiClient, topAppWindow.hwnd,
                            frontAppWindow.hwnd, perspectiveAppWindow.hwnd};
    for (std::size_t index = 0; index < std::size(windows); ++index) {
        const HWND focus = windows[index];
        for (const KeyCase& entry : keyCases) {
            SCOPED_TRACE(entry.name);
            // Rebuilt for all 5 windows times 4 keys, because a key changes the counts the next
            // one is judged by.
            smallScene();
            entry.prepare();
            QWidget* client = clientWidget(focus);
            ASSERT_NE(client, nullptr);
            client->setFocus();
            QTest::keyClick(client, entry.key, entry.modifiers);
            run();
            EXPECT_TRUE(entry.happened()) << "focus in window " << index;
        }
    }
}

TEST_F(KeyboardTest, OnlyTheExactKeysCountAndDialogsKeepTheirKeys) {
    choose(TopViewCommand);
    // Each pair is one modifier away from a real shortcut: Ctrl missing, Shift added, Ctrl added,
    // or Shift in place of Ctrl.
    const std::pair<Qt::Key, Qt::KeyboardModifiers> others[] = {
        {Qt::Key_N, Qt::NoModifier},
        {Qt::Key_N, Qt::ControlModifier | Qt::ShiftModifier},
        {Qt::Key_Delete, Qt::ControlModifier},
        {Qt::Key_F, Qt::ShiftModifier},
    };
    for (const auto& [pressed, modifiers] : others) {
        smallScene();
        QTest::keyClick(clientWidget(topAppWindow.hwnd), pressed, modifiers);
        run();
        EXPECT_EQ(VertexTable.count, 3);
        EXPECT_EQ(FaceTable.count, 1);
        EXPECT_EQ(VertexSelection.count, 2);
    }
    // In the position dialog Ctrl+N is the dialog's.
    smallScene();
    choose(PositionCommand);
    // choose() has returned with the dialog still open, so the key can be sent straight to it
    // without a script.
    ASSERT_NE(positionDialog.window, nullptr);
    QWidget* dialog = outerWidget(positionDialog.window);
    QTest::keyClick(dialog, Qt::Key_N, Qt::ControlModifier);
    run();
    EXPECT_EQ(VertexTable.count, 3);
}

TEST_F(KeyboardTest, CtrlOAndCtrlSOpenTheFileDialogsAndCtrlQCloses) {
    choose(TopViewCommand);
    for (const Qt::Key pressed : {Qt::Key_O, Qt::Key_S}) {
        smallScene();
        QString title;
        ModalScript script;
        // Rejecting the dialog ends the command with no file chosen, so nothing is loaded or
        // written.
        script.then(onModal<QFileDialog>([&title](QFileDialog* dialog) {
            title = dialog->windowTitle();
            dialog->reject();
            return true;
        }));
        QTest::keyClick(clientWidget(topAppWindow.hwnd), pressed, Qt::ControlModifier);
        run();
        // Shows that a file dialog did open; a key that did nothing would leave the step waiting.
        EXPECT_TRUE(script.finished()) << pressed;
        EXPECT_FALSE(title.isEmpty());
    }
    // An empty scene marked as saved lets Ctrl+Q close the editor without asking about unsaved
    // work.
    newScene();
    rememberSceneAsSaved();
    QTest::keyClick(clientWidget(topAppWindow.hwnd), Qt::Key_Q, Qt::ControlModifier);
    run();
    flushDeletedWindows();
    EXPECT_FALSE(IsWindow(frameWindow.hwnd));
}

} // namespace
