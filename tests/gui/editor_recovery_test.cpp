// Recovery at start through the real editor: the question and its answers, damaged files,
// several files, files of editors still running, and an editor killed with SIGKILL after
// an automatic save, run as a child of the test (the test program itself, started again).
#include "editor/autosave.h"
#include "editor/command_ids.h"
#include "editor/recovery.h"
#include "editor/startup.h"
#include "editor/unsaved_work.h"
#include "platform/timer.h"
#include "platform/window_internal.h"
#include "scene/editing.h"
#include "scene/model.h"
#include "scene/scene_file.h"
#include "support/dialogs_modal.h"
#include "support/editor_session.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

using namespace platform;
using namespace editor_test;

namespace {

// Tests recovery by planting scene images with their records in a temporary state folder, or by
// having a child editor write them, and then checking the questions asked, the scene and the names
// left in the folder. A file name carries a process id and a stamp: files of ended processes are
// offered, those of another running editor are left alone. Answers come from a ModalScript that
// must exist before offerRecovery() is called. Time passes by advancing the tick count, not by
// waiting. For the kill test this program starts itself again with an environment variable that
// turns EditorChild from a skipped test into a running editor.
std::vector<std::uint8_t> fileBytes(const QString& name) {
    QFile file(name);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = file.readAll();
    return std::vector<std::uint8_t>(bytes.begin(), bytes.end());
}

void writeBytes(const QString& name, const std::vector<std::uint8_t>& bytes) {
    QFile file(name);
    // A failed ASSERT returns from this helper but not from the test that called it.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size()));
}

// The order matters: the clock moves, run() lets the due timer messages be handled, and the wait
// lets a started write finish, so callers can read the files at once.
void passTime(ULONGLONG milliseconds) {
    advanceTickCount(milliseconds);
    run();
    waitForAutosaveWrite();
}

// The id of a process that has ended.
DWORD endedProcess() {
    QProcess process;
    process.start(QStringLiteral("true"), {});
    EXPECT_TRUE(process.waitForStarted());
    // Read while the process is still known to run, because QProcess gives 0 as the id after the
    // end.
    const auto id = static_cast<DWORD>(process.processId());
    EXPECT_TRUE(process.waitForFinished());
    return id;
}

// The question's box, answered by a key (Enter takes the default button) or a button.
ModalScript::Step answerQuestion(QStringList* texts, QMessageBox::StandardButton button,
                                 bool byEnter = false) {
    // Captures by value, since the step runs after this function has returned; the list behind
    // `texts` must outlive the script.
    return onModal<QMessageBox>([=](QMessageBox* box) {
        // Title, text and default button are joined into one string, so a test can check all three
        // with one comparison.
        texts->push_back(box->windowTitle() + QStringLiteral(" | ") + box->text() +
                         QStringLiteral(" | ") + box->defaultButton()->text());
        // The key goes to the box and not to a button, so this way also proves which button is the
        // default; `button` is then unused.
        if (byEnter)
            QTest::keyClick(box, Qt::Key_Return);
        else
            box->button(button)->click();
        return true;
    });
}

class EditorRecoveryTest : public ::testing::Test {
protected:
    // Members are built before this body runs, so `session` already exists when the variable is
    // set; the tests rely on the recovery folder being looked up later than that.
    EditorRecoveryTest() {
        qputenv("XDG_STATE_HOME", state.path().toLocal8Bit());
        // The planted files are written directly, so the folder has to exist before any automatic
        // save.
        QDir().mkpath(folder());
    }
    QString folder() const { return state.path() + QStringLiteral("/kavrel"); }
    // A recovery file of process `process` (stamp `stamp`) holding `image`, with a record.
    QString leave(DWORD process, const char* stamp, const std::vector<std::uint8_t>& image,
                  std::int64_t made, const std::string& sceneFile = "") {
        // Process 4321 with stamp "17" gives recovery-4321-17.KVL and, beside it,
        // recovery-4321-17.record.
        const QString base = folder() + QStringLiteral("/recovery-%1-%2").arg(process).arg(stamp);
        writeBytes(base + QStringLiteral(".KVL"), image);
        const std::string record = recoveryRecordText({made, sceneFile});
        writeBytes(base + QStringLiteral(".record"),
                   std::vector<std::uint8_t>(record.begin(), record.end()));
        return base + QStringLiteral(".KVL");
    }
    // Lists images and records together in name order, so an expected list must be in that order
    // too.
    QStringList names() const { return QDir(folder()).entryList(QDir::Files, QDir::Name); }

    // Declared before `session`, so the folder is removed after the session has been destroyed.
    QTemporaryDir state;
    EditorSession session;
};

std::vector<std::uint8_t> gridImage() {
    generateGrid();
    std::vector<std::uint8_t> image = encodeScene();
    newScene();
    // Leaves an empty scene with no unsaved changes, so whatever is in the scene later came from a
    // recovery.
    rememberSceneAsSaved();
    return image;
}

TEST_F(EditorRecoveryTest, OuiByEnterRecoversTheSceneAsChangedUnderTheOriginalName) {
    const QString original = state.path() + QStringLiteral("/maison.KVL");
    const std::vector<std::uint8_t> image = gridImage();
    // The question shows local time. In UTC, 1766400000 is 22/12/2025 at 10:40; another zone would
    // show another hour.
    qputenv("TZ", "UTC");
    tzset();
    const DWORD dead = endedProcess();
    leave(dead, "17", image, 1766400000, original.toStdString());

    QStringList asked;
    ModalScript script;
    script.then(answerQuestion(&asked, QMessageBox::Yes, true));
    EXPECT_TRUE(offerRecovery());
    EXPECT_TRUE(script.finished());
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked.front(),
              QString::fromUtf8("Kavrel 0.1 | Kavrel s'est arrêté sans enregistrer votre travail. "
                                "Récupérer la scène enregistrée automatiquement le 22/12/2025 à "
                                "10:40 ? | Oui"));
    qunsetenv("TZ");
    tzset();
    // The recovered scene encodes to the same bytes as the planted image, so nothing was lost on
    // the way in.
    EXPECT_EQ(encodeScene(), image);
    // The recovered work was never saved to its own file, so it must count as changed; the
    // question on quitting below depends on this.
    EXPECT_TRUE(sceneHasUnsavedChanges());
    // It is this editor's recovery file now: nothing is offered again, and later saves
    // replace it.
    EXPECT_EQ(names(),
              QStringList({QString::fromStdString("recovery-" + ownRecoveryStamp() + ".KVL"),
                           QString::fromStdString("recovery-" + ownRecoveryStamp() + ".record")}));
    EXPECT_TRUE(findRecoveryFiles().empty());
    appendVertex(7, 7, 7);
    // One timer period more than the interval, so that a timer tick falls after the interval has
    // run out.
    passTime(AutosaveInterval + AutosaveTimerPeriod);
    EXPECT_EQ(fileBytes(QString::fromStdString(ownRecoveryFile())), encodeScene());

    // "Sauvegarder..." offers the name of the file the scene stood for.
    QString offered;
    {
        ModalScript save;
        save.then(onModal<QFileDialog>([&offered](QFileDialog* dialog) {
            // The field holds the bare file name; the folder in the record's path is not part of
            // it. Rejecting the dialog leaves the scene unsaved for the next step.
            offered = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->text();
            dialog->reject();
            return true;
        }));
        choose(SaveCommand);
    }
    EXPECT_EQ(offered, QStringLiteral("maison.KVL"));

    // "Quitter" asks first; "Annuler" keeps the editor and the recovery file.
    AnsweredBox question;
    {
        ModalScript quit;
        quit.then(answerBox(&question, QMessageBox::Cancel));
        choose(QuitCommand);
    }
    EXPECT_TRUE(question.shown);
    EXPECT_TRUE(QFileInfo::exists(QString::fromStdString(ownRecoveryFile())));
}

TEST_F(EditorRecoveryTest, NonSetsTheFileAsideUnofferedAndUndeleted) {
    const std::vector<std::uint8_t> image = gridImage();
    const DWORD dead = endedProcess();
    leave(dead, "5", image, 1000);
    QStringList asked;
    {
        ModalScript script;
        script.then(answerQuestion(&asked, QMessageBox::No));
        EXPECT_FALSE(offerRecovery());
    }
    EXPECT_EQ(asked.size(), 1);
    EXPECT_FALSE(sceneHasUnsavedChanges());
    EXPECT_EQ(VertexTable.count, 0);
    // Only the prefix changes, from "recovery-" to "aside-"; process id, stamp and content stay,
    // and the record moves along with the image.
    const QString aside = QStringLiteral("aside-%1-5").arg(dead);
    EXPECT_EQ(names().join(' ').toStdString(), (aside + ".KVL " + aside + ".record").toStdString());
    EXPECT_EQ(fileBytes(folder() + "/" + aside + ".KVL"), image);
    // No script is waiting here, so a question would find nobody to answer it; files set aside are
    // not considered again.
    EXPECT_FALSE(offerRecovery()); // and no question
}

TEST_F(EditorRecoveryTest, OneQuestionEachNewestFirstDamagedOnesToldAndRunningEditorsLeftAlone) {
    const std::vector<std::uint8_t> image = gridImage();
    appendVertex(1, 2, 3);
    // A second, different image, so that the scene at the end tells which file was recovered.
    const std::vector<std::uint8_t> oneVertex = encodeScene();
    newScene();
    rememberSceneAsSaved();
    const DWORD dead = endedProcess();
    std::vector<std::uint8_t> damaged = image;
    // XOR with 0xFF flips all eight bits, so the byte differs whatever it held before.
    damaged[10] ^= 0xFF; // the signature
    // The times do not follow the stamps, so the order of the offers below shows sorting by time
    // and not by name.
    leave(dead, "1", image, 3000);
    leave(dead, "2", damaged, 4000);
    leave(dead, "3", oneVertex, 2000);
    leave(dead, "4", image, 1000);
    // An editor that runs: the parent of this test. And one that had this process's id.
    leave(static_cast<DWORD>(QCoreApplication::applicationPid()), "9", image, 5000);
    const DWORD running = static_cast<DWORD>(getppid());
    leave(running, "8", image, 6000);
    // Signal 0 sends nothing; it only checks that the process exists and may be signalled.
    ASSERT_EQ(::kill(static_cast<pid_t>(running), 0), 0);

    std::vector<std::string> offered;
    for (const RecoveryCandidate& candidate : findRecoveryFiles())
        offered.push_back(
            QFileInfo(QString::fromStdString(candidate.file)).fileName().toStdString());
    const std::string self = std::to_string(QCoreApplication::applicationPid());
    const std::string other = std::to_string(dead);
    // Newest first: 5000, 4000, 3000, 2000, 1000. Stamp 8 is the newest at 6000 but belongs to a
    // running process. The damaged file is still listed, as its damage comes out when it is
    // offered. Stamp 9 has this process's id but not its own stamp, so it counts as left behind.
    EXPECT_EQ(offered, (std::vector<std::string>{
                           "recovery-" + self + "-9.KVL", "recovery-" + other + "-2.KVL",
                           "recovery-" + other + "-1.KVL", "recovery-" + other + "-3.KVL",
                           "recovery-" + other + "-4.KVL"}));

    QStringList asked;
    QString toldDamaged;
    ModalScript script;
    // The steps follow the list: No to stamp 9, the message about damaged stamp 2, No to stamp 1,
    // Yes to stamp 3. A Yes ends the questions, so stamp 4 is not reached.
    script.then(answerQuestion(&asked, QMessageBox::No))
        .then(onModal<QMessageBox>([&toldDamaged](QMessageBox* box) {
            toldDamaged = box->text();
            box->button(QMessageBox::Ok)->click();
            return true;
        }))
        .then(answerQuestion(&asked, QMessageBox::No))
        .then(answerQuestion(&asked, QMessageBox::Yes));
    EXPECT_TRUE(offerRecovery());
    EXPECT_TRUE(script.finished());
    // The message about the damaged file does not add to this list, so four boxes give three
    // questions.
    EXPECT_EQ(asked.size(), 3);
    EXPECT_TRUE(
        toldDamaged.startsWith(QString::fromUtf8("La scène enregistrée automatiquement le ")))
        << toldDamaged.toStdString();
    EXPECT_TRUE(toldDamaged.endsWith(QStringLiteral("/aside-%1-2.KVL").arg(dead)))
        << toldDamaged.toStdString();
    // Only stamp 3 held the single vertex, so this shows which file was taken.
    EXPECT_EQ(encodeScene(), oneVertex);
    // What was not asked about stays for the next start; the running editor's stays its own.
    const QString own = QString::fromStdString("recovery-" + ownRecoveryStamp());
    // Six pairs were planted and six remain: 9, 1 and 2 set aside, 4 and 8 untouched, and 3
    // renamed as this editor's own.
    QStringList left(
        {QStringLiteral("aside-%1-1.KVL").arg(dead), QStringLiteral("aside-%1-1.record").arg(dead),
         QStringLiteral("aside-%1-2.KVL").arg(dead), QStringLiteral("aside-%1-2.record").arg(dead),
         QStringLiteral("aside-%1-9.KVL").arg(self.c_str()),
         QStringLiteral("aside-%1-9.record").arg(self.c_str()),
         QStringLiteral("recovery-%1-4.KVL").arg(dead),
         QStringLiteral("recovery-%1-4.record").arg(dead),
         QStringLiteral("recovery-%1-8.KVL").arg(running),
         QStringLiteral("recovery-%1-8.record").arg(running), own + ".KVL", own + ".record"});
    // The process ids differ from run to run, so the order of the names cannot be written out in
    // advance.
    left.sort();
    EXPECT_EQ(names().join(' ').toStdString(), left.join(' ').toStdString());
}

// The editor of the child: edits, one automatic save, more edits, then it says where it is
// and waits to be killed.
TEST(EditorRecoveryChildTest, EditorChild) {
    // The variable is both the switch for this test and the path where the expected scene is
    // written for the parent.
    const QByteArray expected = qgetenv("KAVREL_RECOVERY_CHILD");
    if (expected.isEmpty())
        GTEST_SKIP() << "runs as the child of EditorRecoveryKillTest";
    EditorSession session;
    generateGrid();
    passTime(AutosaveTimerPeriod);
    passTime(AutosaveInterval);
    const std::vector<std::uint8_t> saved = encodeScene();
    // Checked before the bytes are handed over, so the parent compares with what the recovery file
    // really held.
    ASSERT_EQ(fileBytes(QString::fromStdString(ownRecoveryFile())), saved);
    writeBytes(QString::fromLocal8Bit(expected), saved);
    appendVertex(5, 5, 5); // not saved: less than a minute later
    // Half an interval is too short for a second save, so the vertex at (5, 5, 5) must be absent
    // from what the parent recovers.
    passTime(AutosaveInterval / 2);
    std::printf("AUTOSAVED\n");
    // Standard output is a pipe here and therefore buffered; without the flush the line would stay
    // in this process, which never leaves the loop below.
    std::fflush(stdout);
    for (;;) {
        MSG message;
        GetMessageA(&message, nullptr, 0, 0);
        processMessage(message);
    }
}

class EditorRecoveryKillTest : public EditorRecoveryTest {
protected:
    // Starts the child editor on this test's state folder and waits for its automatic save.
    void startChild(QProcess& child, const QString& expected) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("KAVREL_RECOVERY_CHILD"), expected);
        environment.insert(QStringLiteral("KAVREL_TEST_SHARED_STATE"), QStringLiteral("1"));
        // Passed on so that the child's recovery files land in the folder this test looks in.
        environment.insert(QStringLiteral("XDG_STATE_HOME"), state.path());
        child.setProcessEnvironment(environment);
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--gtest_filter=EditorRecoveryChildTest.EditorChild")});
        ASSERT_TRUE(child.waitForStarted());
        QByteArray output;
        // Output may arrive in pieces, so the whole text so far is searched. The wait gives up
        // after 60 seconds without output or when the child ends, and the check below then fails
        // with what was printed.
        while (!output.contains("AUTOSAVED\n") && child.waitForReadyRead(60000))
            output += child.readAllStandardOutput();
        ASSERT_TRUE(output.contains("AUTOSAVED\n")) << output.toStdString();
    }
};

TEST_F(EditorRecoveryKillTest, AKilledEditorsWorkIsOfferedAndOuiGivesTheLastAutomaticSave) {
    const QString expected = state.path() + QStringLiteral("/expected.KVL");
    QProcess child;
    startChild(child, expected);
    const QString childFile = QStringLiteral("recovery-%1-").arg(child.processId());

    // Two editors at once: each its own recovery file, and the running one's is not offered.
    appendVertex(1, 1, 1);
    passTime(AutosaveTimerPeriod);
    passTime(AutosaveInterval);
    const QStringList both = names();
    // Two editors with an image and a record each make four files.
    ASSERT_EQ(both.size(), 4) << both.join(' ').toStdString();
    EXPECT_EQ(both.filter(childFile).size(), 2);
    EXPECT_EQ(both.filter(QString::fromStdString("recovery-" + ownRecoveryStamp())).size(), 2);
    // Neither this editor's own files nor those of the running child may be offered.
    EXPECT_TRUE(findRecoveryFiles().empty());
    EXPECT_FALSE(offerRecovery());

    // SIGKILL cannot be caught, so the child has no chance to remove its files or save once more.
    child.kill(); // SIGKILL
    // Also collects the ended child; until that is done its process id still exists in the system.
    ASSERT_TRUE(child.waitForFinished());
    EXPECT_EQ(child.exitStatus(), QProcess::CrashExit);
    // Removes this editor's own vertex, so the scene compared below can come only from the child's
    // file.
    newScene();
    rememberSceneAsSaved();
    ASSERT_EQ(findRecoveryFiles().size(), 1u);
    QStringList asked;
    ModalScript script;
    script.then(answerQuestion(&asked, QMessageBox::Yes, true));
    EXPECT_TRUE(offerRecovery());
    EXPECT_EQ(asked.size(), 1);
    EXPECT_EQ(encodeScene(), fileBytes(expected));
    // fileBytes() gives an empty result for a file it cannot open, so this makes sure the
    // comparison above had real content.
    EXPECT_FALSE(fileBytes(expected).empty());
    // Recovery took the files over under this editor's own name, so none with the child's id
    // remain.
    EXPECT_TRUE(names().filter(childFile).isEmpty());
}

} // namespace
