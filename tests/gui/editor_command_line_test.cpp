// A scene file named on the editor's command line: loaded once the frame is shown, before
// the first message, as "Charger..." loads a chosen file.
#include "editor/recent_files.h"
#include "editor/startup.h"
#include "editor/unsaved_work.h"
#include "framework/app_window.h"
#include "platform/settings.h"
#include "platform/startup.h"
#include "platform/window_internal.h"
#include "scene/editing.h"
#include "scene/model.h"
#include "scene/scene_file.h"
#include "support/dialogs_modal.h"
#include "support/editor_session.h"
#include "support/scene_support.h"

#include <QMessageBox>
#include <QTimer>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

using namespace platform;

namespace {

// What the program holds when its loop takes its first message.
struct FirstMessage {
    int vertices = -1;
    int faces = -1;
    bool unsaved = true;
    std::vector<std::string> recent;
};

// Runs the entry point with `commandLine`; once the loop runs, notes the scene, then ends
// the program by Escape in the frame.
int runEntryPoint(std::string commandLine, FirstMessage* seen) {
    quitRequested = 0; // the last run's close; a process runs the entry point once
    QTimer::singleShot(50, [seen] {
        seen->vertices = VertexTable.count;
        seen->faces = FaceTable.count;
        seen->unsaved = sceneHasUnsavedChanges();
        seen->recent = recentFiles();
        rememberSceneAsSaved(); // Escape then ends the program without a question
        editor_test::mouse(QTest::MouseMove, frameWindow.hwnd, QPoint(20, 20));
        editor_test::key(frameWindow.hwnd, Qt::Key_Escape);
    });
    return WinMain(processInstance(), nullptr, commandLine.data(), SW_SHOWNORMAL);
}

TEST(EditorCommandLineTest, AGoodFileReplacesTheSceneCountsAsSavedAndIsTheLatestRecentFile) {
    clearSettings();
    const std::filesystem::path folder = scene_test::freshFolder("command_line_good");
    const std::string path = (folder / "grid.KVL").string();
    scene_test::resetScene();
    generateGrid();
    ASSERT_EQ(writeSceneFile(path.c_str()), 1);
    newScene();

    FirstMessage seen;
    ModalScript noQuestion; // any message box fails the test
    EXPECT_EQ(runEntryPoint(path, &seen), 0);
    EXPECT_EQ(seen.vertices, 225);
    EXPECT_EQ(seen.faces, 392);
    EXPECT_FALSE(seen.unsaved);
    ASSERT_FALSE(seen.recent.empty());
    EXPECT_EQ(seen.recent.front(), std::filesystem::absolute(path).string());
    flushDeletedWindows();
    newScene();
}

TEST(EditorCommandLineTest, ARefusedFileShowsTheLoadErrorAndLeavesTheEmptyScene) {
    const std::filesystem::path folder = scene_test::freshFolder("command_line_refused");
    scene_test::writeFileBytes(folder / "not_a_scene.KVL", {'n', 'o', ' ', 's', 'c', 'e', 'n'});
    const struct {
        const char* name;
        std::filesystem::path path;
    } cases[] = {
        {"not a scene file", folder / "not_a_scene.KVL"},
        {"missing", folder / "missing.KVL"},
    };
    for (const auto& refused : cases) {
        SCOPED_TRACE(refused.name);
        clearSettings();
        newScene();
        editor_test::AnsweredBox box;
        ModalScript script;
        script.then(editor_test::answerBox(&box, QMessageBox::Ok));
        FirstMessage seen;
        EXPECT_EQ(runEntryPoint(refused.path.string(), &seen), 0);
        EXPECT_TRUE(box.shown);
        EXPECT_EQ(box.caption, QString::fromUtf8(FileErrorCaption));
        EXPECT_TRUE(box.text.startsWith(QString::fromUtf8(LoadErrorText)))
            << box.text.toStdString();
        EXPECT_EQ(seen.vertices, 0);
        EXPECT_EQ(seen.faces, 0);
        EXPECT_FALSE(seen.unsaved);
        EXPECT_TRUE(seen.recent.empty());
        flushDeletedWindows();
    }
}

TEST(EditorCommandLineTest, AnEmptyCommandLineStartsWithTheEmptySceneAndNoMessage) {
    clearSettings();
    newScene();
    FirstMessage seen;
    ModalScript noQuestion;
    EXPECT_EQ(runEntryPoint("", &seen), 0);
    EXPECT_EQ(seen.vertices, 0);
    EXPECT_TRUE(seen.recent.empty());
    flushDeletedWindows();
}

} // namespace
