// The recent files of "Fichier" and the settings kept from one run to the next, through
// the real windows: two sessions in a row play two runs of the program.
#include "editor/frame_procedure.h"
#include "editor/recent_files.h"
#include "editor/unsaved_work.h"
#include "editor/workspace.h"
#include "framework/app_window.h"
#include "platform/settings.h"
#include "scene/editing.h"
#include "scene/model.h"
#include "scene/scene_file.h"
#include "support/dialogs_modal.h"
#include "support/editor_session.h"
#include "views/view_options.h"
#include "views/view_window.h"

#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>

using namespace platform;
using namespace editor_test;

namespace {

// The texts of "Fichier" as shown, separators as "-".
QStringList fileMenuTexts() {
    QStringList texts;
    // The menu is looked up afresh at each call, as the first popup of the frame's menu bar, so
    // the texts are those of the moment, in the order shown.
    for (QAction* action : popupWidget(GetSubMenu(GetMenu(frameWindow.hwnd), 0))->actions())
        texts << (action->isSeparator() ? QStringLiteral("-") : action->text());
    return texts;
}

// Positions count separators too: five commands and a separator come first, so the latest file is
// at 6 and the fifth at 10.
QString fileMenuTip(int position) {
    return popupWidget(GetSubMenu(GetMenu(frameWindow.hwnd), 0))->actions().at(position)->toolTip();
}

// Builds a step for a script and does nothing by itself: the lambda runs once the file dialog is
// up. The path is captured by value, but `folderShown` is a bare pointer, so its target must
// outlive the script.
ModalScript::Step chooseFile(const QString& path, QString* folderShown = nullptr) {
    return onModal<QFileDialog>([path, folderShown](QFileDialog* dialog) {
        if (folderShown != nullptr)
            *folderShown = dialog->directory().absolutePath();
        // The name box is found by the object name Qt gives it in its own dialog; a native dialog
        // has no such child, and the step then returns false.
        auto* box = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        if (box == nullptr)
            return false;
        box->setText(path);
        // QFileDialog declares accept() protected; through QDialog it is public, and being virtual
        // it still runs the file dialog's own version.
        static_cast<QDialog*>(dialog)->accept();
        return true;
    });
}

// The step must be queued before the command is chosen, because the dialog is modal and is
// answered while choose() is still running.
void saveAs(const QString& path) {
    ModalScript script;
    script.then(chooseFile(path));
    choose(SaveCommand);
    EXPECT_TRUE(script.finished());
    // The scene counts as saved from here on, so a load that follows needs a step for the file
    // dialog only.
    rememberSceneAsSaved();
}

// A scene of `count` lone vertices, written to `path`.
void writeScene(const QString& path, int count) {
    // Starting from an empty scene makes the file hold exactly `count` vertices, which is how the
    // tests later tell which file was loaded.
    newScene();
    for (int i = 0; i < count; ++i)
        appendVertex(i, 0, 0);
    // The encoded name is a temporary that lives until the end of this statement, long enough for
    // the call. If the write fails, ASSERT leaves this helper only: the caller goes on, and the
    // two calls below are skipped.
    ASSERT_TRUE(writeSceneFile(QFile::encodeName(path).constData()));
    newScene();
    rememberSceneAsSaved();
}

// The folder is declared before the session, so it is destroyed after it: the files still exist
// while the session closes.
class RecentFilesTest : public ::testing::Test {
protected:
    QTemporaryDir folder;
    EditorSession session;

    QString path(const char* name) const { return QDir(folder.path()).filePath(name); }
};

TEST_F(RecentFilesTest, TheLastFiveSavedOrLoadedAreListedBeforeQuitterLatestFirst) {
    const QStringList empty{"&Nouveau",     "&Sauvegarder...", "&Charger...",
                            "&Importer...", "&Exporter...",    "-",
                            "&Quitter"};
    EXPECT_EQ(fileMenuTexts(), empty);
    const char* names[] = {"a.KVL", "b.KVL", "c.KVL", "d.KVL", "e.KVL", "f.KVL"};
    for (const char* name : names)
        saveAs(path(name));
    // Six saves for five places: a.KVL, the oldest, has dropped out. The numbers follow the age of
    // the entry, so f.KVL, saved last, is 1 and b.KVL is 5.
    EXPECT_EQ(fileMenuTexts(),
              (QStringList{"&Nouveau", "&Sauvegarder...", "&Charger...", "&Importer...",
                           "&Exporter...", "-", "&1 f.KVL", "&2 e.KVL", "&3 d.KVL", "&4 c.KVL",
                           "&5 b.KVL", "-", "&Quitter"}));
    EXPECT_EQ(fileMenuTip(6), path("f.KVL"));
    EXPECT_EQ(fileMenuTip(10), path("b.KVL"));

    // Loading one moves it to the head; the window list stays after "Quitter".
    choose(TopViewCommand);
    ModalScript script;
    script.then(chooseFile(path("c.KVL")));
    choose(LoadCommand);
    ASSERT_TRUE(script.finished());
    // c.KVL was fourth. It leaves that place instead of being listed twice, so f, e and d each go
    // down by one while b.KVL stays fifth.
    EXPECT_EQ(fileMenuTexts(),
              (QStringList{"&Nouveau", "&Sauvegarder...", "&Charger...", "&Importer...",
                           "&Exporter...", "-", "&1 c.KVL", "&2 f.KVL", "&3 e.KVL", "&4 d.KVL",
                           "&5 b.KVL", "-", "&Quitter", "-", "&1 Dessus"}));
    EXPECT_EQ(fileMenuTip(6), path("c.KVL"));
}

// The vertex count tells the files apart: 3 after "trois.KVL", 2 after "deux.KVL", and 1 while the
// unsaved vertex is still the whole scene.
TEST_F(RecentFilesTest, ChoosingOneLoadsItAfterTheUnsavedWorkQuestion) {
    writeScene(path("trois.KVL"), 3);
    writeScene(path("deux.KVL"), 2);
    setRecentFiles({path("trois.KVL").toStdString(), path("deux.KVL").toStdString()});

    // Unsaved work: "Annuler" keeps it.
    appendVertex(9, 9, 9);
    AnsweredBox box;
    {
        ModalScript script;
        script.then(answerBox(&box, QMessageBox::Cancel));
        // Entries count from 0, so this is "deux.KVL", the second of the list.
        choose(FirstRecentFileCommand + 1);
        EXPECT_TRUE(script.finished());
    }
    EXPECT_TRUE(box.shown);
    EXPECT_EQ(VertexTable.count, 1);

    // With nothing unsaved, the loads below are expected to ask no question, and no script is
    // there to answer one.
    rememberSceneAsSaved();
    choose(FirstRecentFileCommand + 1);
    EXPECT_EQ(VertexTable.count, 2);
    EXPECT_EQ(sceneHasUnsavedChanges(), false);
    EXPECT_EQ(recentFiles().front(), path("deux.KVL").toStdString());
    // The same command now means another file: loading "deux.KVL" put it at the head, which pushed
    // "trois.KVL" down to second place.
    choose(FirstRecentFileCommand + 1);
    EXPECT_EQ(VertexTable.count, 3);
}

TEST_F(RecentFilesTest, AMissingFileSaysSoAndLeavesTheList) {
    writeScene(path("reste.KVL"), 4);
    setRecentFiles({path("parti.KVL").toStdString(), path("reste.KVL").toStdString()});
    // Loads "reste.KVL", which goes to the head and leaves the missing file in second place.
    choose(FirstRecentFileCommand + 1);
    ASSERT_EQ(VertexTable.count, 4);
    // Rules out the unsaved work question, so that the one box the script meets is the error
    // message.
    rememberSceneAsSaved();
    QString caption;
    QString text;
    ModalScript script;
    script.then(onModal<QMessageBox>([&](QMessageBox* shown) {
        caption = shown->windowTitle();
        text = shown->text();
        shown->accept();
        return true;
    }));
    choose(FirstRecentFileCommand + 1); // "parti.KVL", now second
    ASSERT_TRUE(script.finished());
    EXPECT_EQ(caption, "Attenntion...");
    EXPECT_EQ(text, "Erreur lors du chargement du Fichier!\nCe fichier n'existe pas.");
    EXPECT_EQ(VertexTable.count, 4); // the scene stays
    EXPECT_EQ(fileMenuTexts(),
              (QStringList{"&Nouveau", "&Sauvegarder...", "&Charger...", "&Importer...",
                           "&Exporter...", "-", "&1 reste.KVL", "-", "&Quitter"}));
    // The stored list shrinks with the menu: with one file left, no second key may remain for the
    // next run to read.
    EXPECT_FALSE(readSetting("fichiers/recent2").has_value());
    // The last one gone: neither items nor their separator.
    ASSERT_TRUE(QFile::remove(path("reste.KVL")));
    ModalScript again;
    again.then(onModal<QMessageBox>([](QMessageBox* shown) {
        shown->accept();
        return true;
    }));
    // The only entry left, whose file has just been deleted from the disk.
    choose(FirstRecentFileCommand);
    EXPECT_EQ(fileMenuTexts(), (QStringList{"&Nouveau", "&Sauvegarder...", "&Charger...",
                                            "&Importer...", "&Exporter...", "-", "&Quitter"}));
}

// No fixture here: the test makes its own sessions, one per block, and the end of a block plays
// the end of a run. The folder is outside the blocks, so the saved file lasts through all of them.
TEST(RememberedSettings, TheNextRunFindsWhatTheLastOneLeftAndOpensNoView) {
    QTemporaryDir folder;
    const QString file = QDir(folder.path()).filePath("maison.KVL");
    {
        EditorSession first;
        // Both options are switched away from their defaults, rulers to off and mouse axes to on,
        // so the second session cannot pass by merely starting from the defaults.
        choose(RulesCommand);
        choose(MouseAxesCommand);
        // The frame starts maximised, so it is restored before it is given a place of its own.
        ShowWindow(frameWindow.hwnd, SW_RESTORE);
        MoveWindow(frameWindow.hwnd, 30, 40, 700, 500, TRUE);
        run();
        ASSERT_EQ(outerWidget(frameWindow.hwnd)->frameGeometry(), QRect(30, 40, 700, 500));
        choose(TopViewCommand);
        MoveWindow(topAppWindow.hwnd, 100, 60, 256, 275, TRUE);
        choose(PerspectiveCommand);
        MoveWindow(perspectiveAppWindow.hwnd, 200, 90, 256, 275, TRUE);
        run();
        choose(PerspectiveCommand); // closed before the end: its place counts too
        saveAs(file);
    }
    {
        // KeepSettings is what makes this a second run: a session made without it starts from the
        // defaults, as the last one of this test shows.
        EditorSession second(EditorSession::KeepSettings);
        QWidget* frame = outerWidget(frameWindow.hwnd);
        EXPECT_FALSE(frame->isMaximized());
        EXPECT_EQ(frame->frameGeometry(), QRect(30, 40, 700, 500));
        EXPECT_EQ(showRulers, 0);
        EXPECT_FALSE(checked(RulesCommand));
        EXPECT_EQ(showMouseAxes, 1);
        EXPECT_TRUE(checked(MouseAxesCommand));
        for (int slot = 0; slot < WorkspaceViewCount; ++slot)
            EXPECT_FALSE(workspaceViewOpen(slot)) << workspaceViewName(slot);
        EXPECT_EQ(fileMenuTexts().at(6), "&1 maison.KVL");
        choose(TopViewCommand);
        EXPECT_EQ(outerWidget(topAppWindow.hwnd)->pos(), QPoint(100, 60));
        choose(PerspectiveCommand);
        EXPECT_EQ(outerWidget(perspectiveAppWindow.hwnd)->pos(), QPoint(200, 90));
        choose(BottomViewCommand);
        // This view was not opened in the first run, so it has no place to come back to and opens
        // in the corner.
        EXPECT_EQ(outerWidget(bottomAppWindow.hwnd)->pos(), QPoint(0, 0));
        // The file dialogs open where the last file was chosen.
        QString shown;
        ModalScript script;
        script.then(onModal<QFileDialog>([&shown](QFileDialog* dialog) {
            shown = dialog->directory().absolutePath();
            // Cancelled: only the folder matters here, and the scene stays as it is.
            dialog->reject();
            return true;
        }));
        choose(LoadCommand);
        EXPECT_EQ(shown, QDir(folder.path()).absolutePath());
        // Maximised again at the end of this run: the next one starts maximised, and
        // restoring it gives back the place it had.
        ShowWindow(frameWindow.hwnd, SW_SHOWMAXIMIZED);
        run();
    }
    {
        EditorSession third(EditorSession::KeepSettings);
        QWidget* frame = outerWidget(frameWindow.hwnd);
        EXPECT_TRUE(frame->isMaximized());
        ShowWindow(frameWindow.hwnd, SW_RESTORE);
        run();
        EXPECT_EQ(frame->frameGeometry(), QRect(30, 40, 700, 500));
    }
    // From the defaults again: as the program always started.
    EditorSession fresh;
    EXPECT_TRUE(outerWidget(frameWindow.hwnd)->isMaximized());
    EXPECT_TRUE(checked(RulesCommand));
    EXPECT_FALSE(checked(MouseAxesCommand));
    // Five commands, one separator and "Quitter": no recent file is left from the earlier
    // sessions.
    EXPECT_EQ(fileMenuTexts().size(), 7);
}

TEST(RememberedSettings, DamagedValuesKeepTheDefaults) {
    // Removes what earlier sessions stored, so that the values below are the only ones the session
    // finds.
    clearSettings();
    writeSetting("cadre/x", "douze");
    writeSetting("cadre/y", "10");
    writeSetting("cadre/largeur", "-5");
    writeSetting("cadre/hauteur", "300");
    // Stored flags are not read as "anything but zero is on": the 7 written below for the mouse
    // axes must leave them off, their default.
    writeSetting("cadre/agrandi", "2");
    writeSetting("affichage/regles", "oui");
    writeSetting("affichage/axe_souris", "7");
    writeSetting("vues/Dessus/x", "50");
    writeSetting("vues/Dessus/y", "");
    // Everything must be written before the session is made, since the frame and the options take
    // their state as it starts.
    flushSettings();
    EditorSession session(EditorSession::KeepSettings);
    EXPECT_TRUE(outerWidget(frameWindow.hwnd)->isMaximized());
    EXPECT_TRUE(checked(RulesCommand));
    EXPECT_FALSE(checked(MouseAxesCommand));
    choose(TopViewCommand);
    // The stored x of 50 is not applied by itself: the view opens at the default place in both
    // directions.
    EXPECT_EQ(outerWidget(topAppWindow.hwnd)->pos(), QPoint(0, 0));
}

} // namespace
