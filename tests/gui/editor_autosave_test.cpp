// Automatic saving through the real editor: when it falls due, what it writes, what holds it
// back, what removes the recovery file, failures and their one message, and the main loop's
// spin and redraw pass under timer messages. The timer's clock is moved on by the test.
#include "editor/autosave.h"
#include "editor/command_ids.h"
#include "editor/frame_procedure.h"
#include "editor/recent_files.h"
#include "editor/startup.h"
#include "editor/unsaved_work.h"
#include "framework/app_window.h"
#include "platform/timer.h"
#include "scene/editing.h"
#include "scene/holders.h"
#include "scene/model.h"
#include "scene/scene_file.h"
#include "support/dialogs_modal.h"
#include "support/editor_session.h"
#include "views/interaction.h"
#include "views/view_window.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <string>
#include <vector>

using namespace platform;
using namespace editor_test;

namespace {

std::vector<std::uint8_t> fileBytes(const std::string& name) {
    QFile file(QString::fromStdString(name));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = file.readAll();
    return std::vector<std::uint8_t>(bytes.begin(), bytes.end());
}

bool exists(const std::string& name) {
    return QFileInfo::exists(QString::fromStdString(name));
}

// Moves the timers' clock on and lets the editor take what falls due, the write included.
void passTime(ULONGLONG milliseconds) {
    advanceTickCount(milliseconds);
    run();
    waitForAutosaveWrite();
}

// A state folder of the test's own, set before the editor starts.
class StateFolder {
public:
    StateFolder() { qputenv("XDG_STATE_HOME", folder.path().toLocal8Bit()); }
    QString path() const { return folder.path(); }

private:
    QTemporaryDir folder;
};

class EditorAutosaveTest : public ::testing::Test {
protected:
    StateFolder state;
    EditorSession session;
};

TEST_F(EditorAutosaveTest, TheSaveFallsDueAMinuteAfterTheFirstChangeAndHoldsTheSceneAsItWas) {
    EXPECT_EQ(stateFolder(), state.path().toStdString() + "/kavrel/");
    passTime(120'000); // nothing changed: nothing written, however long
    EXPECT_FALSE(exists(ownRecoveryFile()));

    generateGrid();
    passTime(AutosaveTimerPeriod); // the tick that sees the change starts the minute
    passTime(AutosaveInterval - 2 * AutosaveTimerPeriod);
    EXPECT_FALSE(exists(ownRecoveryFile()));
    passTime(2 * AutosaveTimerPeriod);
    ASSERT_TRUE(exists(ownRecoveryFile()));
    const std::vector<std::uint8_t> first = encodeScene();
    EXPECT_EQ(fileBytes(ownRecoveryFile()), first);
    const std::vector<std::uint8_t> recordBytes = fileBytes(ownRecoveryRecord());
    const RecoveryRecord record =
        parseRecoveryRecord(std::string(recordBytes.begin(), recordBytes.end()));
    const auto now = std::chrono::duration_cast<std::chrono::seconds>(
                         std::chrono::system_clock::now().time_since_epoch())
                         .count();
    EXPECT_LE(std::abs(record.made - now), 5);
    EXPECT_EQ(record.sceneFile, "");
    EXPECT_TRUE(sceneHasUnsavedChanges()); // an automatic save is no save

    // Another change waits for the minute since the last automatic save.
    appendVertex(1, 2, 3);
    passTime(AutosaveInterval / 2);
    EXPECT_EQ(fileBytes(ownRecoveryFile()), first);
    passTime(AutosaveInterval / 2 + AutosaveTimerPeriod);
    EXPECT_EQ(fileBytes(ownRecoveryFile()), encodeScene());
    EXPECT_NE(fileBytes(ownRecoveryFile()), first);

    // The end of a normal run removes it.
    endAutosave();
    EXPECT_FALSE(exists(ownRecoveryFile()));
    EXPECT_FALSE(exists(ownRecoveryRecord()));
    EXPECT_TRUE(QDir(state.path() + QStringLiteral("/kavrel")).isEmpty());
    startAutosave();
}

TEST_F(EditorAutosaveTest, NoSaveWhileADragOrAFenceIsInProgressButAtTheFirstTickAfterIt) {
    struct Case {
        const char* name;
        bool* flag;
    };
    const Case cases[] = {{"drag", &dragActive}, {"fence", &fenceActive}};
    for (const Case& entry : cases) {
        SCOPED_TRACE(entry.name);
        appendVertex(0, 0, entry.flag == &dragActive ? 1 : 2);
        passTime(AutosaveTimerPeriod);
        *entry.flag = true;
        passTime(2 * AutosaveInterval);
        EXPECT_FALSE(exists(ownRecoveryFile()));
        *entry.flag = false;
        passTime(AutosaveTimerPeriod);
        EXPECT_EQ(fileBytes(ownRecoveryFile()), encodeScene());
        newScene();
        rememberSceneAsSaved();
        EXPECT_FALSE(exists(ownRecoveryFile()));
    }
}

TEST_F(EditorAutosaveTest, NoSaveWhileAModalDialogIsOpen) {
    appendVertex(4, 5, 6);
    passTime(AutosaveTimerPeriod);
    bool writtenMeanwhile = true;
    ModalScript script;
    script.then([&writtenMeanwhile](QWidget* modal) {
        advanceTickCount(2 * AutosaveInterval);
        // The dialog's own loop takes the timer's messages for a while, then it is closed.
        QTimer::singleShot(200, [&writtenMeanwhile, modal] {
            waitForAutosaveWrite();
            writtenMeanwhile = exists(ownRecoveryFile());
            endModal(modal);
        });
        return true;
    });
    choose(CopyCommand);
    EXPECT_TRUE(script.finished());
    EXPECT_FALSE(writtenMeanwhile);
    passTime(AutosaveTimerPeriod);
    EXPECT_TRUE(exists(ownRecoveryFile()));
}

TEST_F(EditorAutosaveTest, NouveauALoadAndAChangeUndoneByHandRemoveTheRecoveryFile) {
    const QString saved = state.path() + QStringLiteral("/saved.KVL");
    ASSERT_EQ(writeSceneFile(saved.toLocal8Bit().constData()), 1); // the empty scene
    setRecentFiles({saved.toStdString()});

    const QString savedAs = state.path() + QStringLiteral("/saved-as.KVL");
    struct Case {
        const char* name;
        std::function<void()> act;
        bool questionAsked;
    };
    const Case cases[] = {
        {"Sauvegarder...",
         [&savedAs] {
             ModalScript save;
             save.then(onModal<QFileDialog>([&savedAs](QFileDialog* dialog) {
                 auto* box = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
                 if (box == nullptr)
                     return false;
                 box->setText(savedAs);
                 static_cast<QDialog*>(dialog)->accept();
                 return true;
             }));
             choose(SaveCommand);
             EXPECT_TRUE(QFileInfo::exists(savedAs));
         },
         false},
        {"Nouveau", [] { choose(NewCommand); }, true},
        {"a recent file", [] { choose(FirstRecentFileCommand); }, true},
        // Seen when the next save falls due.
        {"the change undone",
         [] {
             newScene();
             passTime(AutosaveInterval + AutosaveTimerPeriod);
         },
         false},
    };
    for (const Case& entry : cases) {
        SCOPED_TRACE(entry.name);
        generateGrid();
        passTime(AutosaveTimerPeriod);
        passTime(AutosaveInterval);
        ASSERT_TRUE(exists(ownRecoveryFile()));
        AnsweredBox question;
        ModalScript script;
        if (entry.questionAsked)
            script.then(answerBox(&question, QMessageBox::No));
        entry.act();
        EXPECT_EQ(question.shown, entry.questionAsked);
        EXPECT_FALSE(exists(ownRecoveryFile()));
        EXPECT_FALSE(exists(ownRecoveryRecord()));
        EXPECT_FALSE(sceneHasUnsavedChanges());
        // And the minute starts again from the next change.
        appendVertex(9, 9, 9);
        passTime(AutosaveTimerPeriod);
        passTime(AutosaveInterval - 2 * AutosaveTimerPeriod);
        EXPECT_FALSE(exists(ownRecoveryFile()));
        newScene();
        rememberSceneAsSaved();
    }
}

TEST_F(EditorAutosaveTest, TheRecordNamesTheSceneFileTheSceneStandsFor) {
    const QString saved = state.path() + QStringLiteral("/grid.KVL");
    generateGrid();
    ASSERT_EQ(writeSceneFile(saved.toLocal8Bit().constData()), 1);
    setRecentFiles({saved.toStdString()});
    newScene();
    rememberSceneAsSaved();
    choose(FirstRecentFileCommand);
    EXPECT_EQ(sceneFileName(), saved.toStdString());
    appendVertex(1, 1, 1);
    passTime(AutosaveTimerPeriod);
    passTime(AutosaveInterval);
    const std::vector<std::uint8_t> bytes = fileBytes(ownRecoveryRecord());
    EXPECT_EQ(parseRecoveryRecord(std::string(bytes.begin(), bytes.end())).sceneFile,
              saved.toStdString());

    AnsweredBox question;
    ModalScript script;
    script.then(answerBox(&question, QMessageBox::No));
    choose(NewCommand);
    EXPECT_EQ(sceneFileName(), "");
}

TEST(EditorAutosaveRecordTest, RecordsReadBackAndAnythingElseIsNoRecord) {
    const RecoveryRecord written{1766400000, "/home/u/scène à moi.KVL"};
    const std::string text = recoveryRecordText(written);
    EXPECT_EQ(text, "made 1766400000\nscene /home/u/scène à moi.KVL\n");
    const RecoveryRecord read = parseRecoveryRecord(text);
    EXPECT_EQ(read.made, written.made);
    EXPECT_EQ(read.sceneFile, written.sceneFile);
    EXPECT_EQ(recoveryRecordText({5, "a\nb"}), "made 5\nscene \n"); // such a name is not kept
    for (const char* bad :
         {"", "made\nscene x\n", "made 12x\nscene x\n", "made 1\n", "made 1\nscene x",
          "scene x\nmade 1\n", "made 99999999999999999999\nscene x\n"}) {
        SCOPED_TRACE(bad);
        const RecoveryRecord none = parseRecoveryRecord(bad);
        EXPECT_EQ(none.made, 0);
        EXPECT_EQ(none.sceneFile, "");
    }
}

// A state folder that cannot be made: its parent is a file. Editing goes on, the failure is
// told once, and once the folder can be made the next tick saves.
TEST(EditorAutosaveFailureTest, AnUnwritableStateFolderIsToldOnceAndEditingGoesOn) {
    QTemporaryDir parent;
    const QString blocker = parent.path() + QStringLiteral("/state");
    {
        QFile file(blocker);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    qputenv("XDG_STATE_HOME", blocker.toLocal8Bit());
    EditorSession session;
    generateGrid();
    const int gridVertices = VertexTable.count;
    passTime(AutosaveTimerPeriod);
    passTime(AutosaveInterval);
    EXPECT_EQ(autosaveFailuresInARow(), 1);
    AnsweredBox told;
    {
        ModalScript script;
        script.then(answerBox(&told, QMessageBox::Ok));
        // Each failure is tried again at the next tick, silently until the third.
        passTime(AutosaveTimerPeriod);
        EXPECT_EQ(autosaveFailuresInARow(), 2);
        EXPECT_FALSE(told.shown);
        passTime(AutosaveTimerPeriod);
        EXPECT_EQ(autosaveFailuresInARow(), 3);
        passTime(AutosaveTimerPeriod);
        EXPECT_TRUE(script.finished());
    }
    EXPECT_TRUE(told.shown);
    EXPECT_EQ(told.caption, QStringLiteral("Kavrel 0.1"));
    EXPECT_TRUE(told.text.startsWith(QString::fromUtf8(AutosaveFailureText) + "\n"))
        << told.text.toStdString();
    EXPECT_TRUE(autosaveFailureTold());

    // No second message, whatever follows; the editing goes on. A box that shows anyway is
    // counted and closed, so that the test goes on to say so.
    int moreBoxes = 0;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&moreBoxes] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            ++moreBoxes;
            box->accept();
        }
    });
    watch.start(10);
    for (int tick = 0; tick < 5; ++tick) {
        appendVertex(tick, 0, 0);
        passTime(AutosaveTimerPeriod);
    }
    watch.stop();
    EXPECT_EQ(moreBoxes, 0);
    EXPECT_GT(autosaveFailuresInARow(), 3);
    EXPECT_EQ(VertexTable.count, gridVertices + 5);

    ASSERT_TRUE(QFile::remove(blocker));
    passTime(AutosaveTimerPeriod);
    EXPECT_EQ(autosaveFailuresInARow(), 0);
    EXPECT_EQ(fileBytes(ownRecoveryFile()), encodeScene());
    qputenv("XDG_STATE_HOME", parent.path().toLocal8Bit());
}

// The spin and the redraw pass under sequences of messages: "T" a timer message of the
// automatic saving, "M" a posted message. Only the posted ones run a pass and turn the mesh.
TEST_F(EditorAutosaveTest, TimerMessagesNeitherTurnTheSpinNorRunARedrawPass) {
    choose(TopViewCommand);
    choose(PerspectiveCommand);
    choose(StartCommand);
    run();
    const auto turnAboutY = [] {
        const auto& m = meshFrame.frame->transform().m;
        return std::atan2(m[2][0], m[2][2]) * 180 / 3.14159265358979;
    };
    for (const char* sequence : {"T", "TTT", "MT", "TM", "TMTTM", "MMT"}) {
        SCOPED_TRACE(sequence);
        int passes = 0;
        int posted = 0;
        const double before = turnAboutY();
        for (const char* step = sequence; *step != '\0'; ++step) {
            // A mark of the top view stays until a pass draws it.
            topView.needsRedraw = 1;
            if (*step == 'T') {
                advanceTickCount(AutosaveTimerPeriod);
                MSG message;
                ASSERT_TRUE(takeMessage(&message, false));
                ASSERT_EQ(message.message, static_cast<UINT>(WM_TIMER));
                EXPECT_FALSE(processMessage(message));
                EXPECT_EQ(topView.needsRedraw, 1);
            } else {
                ++posted;
                PostMessageA(nullptr, WM_NULL, 0, 0);
                MSG message;
                ASSERT_TRUE(takeMessage(&message, false));
                ASSERT_EQ(message.message, static_cast<UINT>(WM_NULL));
                passes += processMessage(message) ? 1 : 0;
                EXPECT_EQ(topView.needsRedraw, 0);
            }
        }
        EXPECT_EQ(passes, posted);
        EXPECT_NEAR(std::remainder(turnAboutY() - before - 5.0 * posted, 360.0), 0, 1e-2);
    }
    choose(StopCommand);
}

} // namespace
