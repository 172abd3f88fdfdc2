// The open and save dialogs, and saving and loading the scene through them.
#include "editor/scene_dialogs.h"
#include "scene/editing.h"
#include "scene/holders.h"
#include "scene/model.h"
#include "scene/scene_file.h"
#include "support/dialogs_modal.h"

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <set>
#include <string>

namespace {

// The file is closed, and so flushed, when `file` goes out of scope. A failed ASSERT_TRUE leaves
// only this helper, so the calling test runs on.
void writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

QByteArray readFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The names the dialog lists in its folder, once it has read the folder.
std::set<QString> listedNames(QFileDialog* dialog) {
    std::set<QString> names;
    // The view is found by the object name Qt gives it inside its own dialog. A missing view or
    // model gives an empty set, which the caller takes for a folder not read yet.
    auto* view = dialog->findChild<QListView*>(QStringLiteral("listView"));
    if (view == nullptr || view->model() == nullptr)
        return names;
    const QModelIndex root = view->rootIndex();
    for (int row = 0; row < view->model()->rowCount(root); ++row)
        names.insert(view->model()->index(row, 0, root).data().toString());
    return names;
}

// Types `path` into the dialog's name box and confirms, as a user would.
void typeAndConfirm(QFileDialog* dialog, const QString& path) {
    auto* box = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    ASSERT_NE(box, nullptr);
    box->setText(path);
    // QFileDialog declares accept() protected, so it is called through the base class. The call is
    // virtual, so the file dialog's own checks for a missing file or one to be replaced still run.
    static_cast<QDialog*>(dialog)->accept();
}

ModalScript::Step chooseFile(const QString& path) {
    // The path is copied into the step because the step runs later, from inside the modal dialog,
    // when the caller's temporary string is gone.
    return onModal<QFileDialog>([path](QFileDialog* dialog) {
        typeAndConfirm(dialog, path);
        return true;
    });
}

ModalScript::Step cancelFileDialog() {
    return onModal<QFileDialog>([](QFileDialog* dialog) {
        dialog->reject();
        return true;
    });
}

// The program's own message box: remembers its caption and text, then closes it.
ModalScript::Step answerMessage(QString* caption, QString* text) {
    return onModal<QMessageBox>([caption, text](QMessageBox* box) {
        // The object name separates this box from Qt's own. Returning false leaves the box open
        // and the step not yet done.
        if (box->objectName() != QStringLiteral("MessageBoxA"))
            return false;
        *caption = box->windowTitle();
        *text = box->text();
        box->accept();
        return true;
    });
}

// Qt's own question or warning inside a file dialog.
ModalScript::Step answerFileDialogBox(QMessageBox::StandardButton answer) {
    return onModal<QMessageBox>([answer](QMessageBox* box) {
        if (box->objectName() == QStringLiteral("MessageBoxA"))
            return false;
        // button() gives null when the box has no such standard button; the box is then accepted,
        // so that it does not stay open and block the test.
        box->button(answer) ? box->button(answer)->click() : box->accept();
        return true;
    });
}

// A short summary of the scene, enough to tell two scenes apart.
std::string sceneSummary() {
    std::string text;
    for (int i = 0; i < VertexTable.count; ++i) {
        const Vertex& v = VertexTable[i];
        text += "v " + std::to_string(v.x) + " " + std::to_string(v.y) + " " + std::to_string(v.z) +
                "\n";
    }
    // Corners are written as table indexes, not addresses, since a loaded scene may hold its
    // vertices elsewhere in memory. Of a face's colour only the red part is compared.
    for (int i = 0; i < FaceTable.count; ++i) {
        const Face& f = FaceTable[i];
        text += "f";
        for (int c = 0; c < f.vertexCount; ++c)
            text += " " + std::to_string(f.vertices[static_cast<std::size_t>(c)]->tableIndex);
        text += " " + std::to_string(int(f.red)) + "\n";
    }
    return text;
}

void makeTriangle() {
    // Starting from an empty scene gives the three vertices the indexes 0, 1 and 2, which the
    // selection loop relies on. The selection is cleared at the end so that it does not carry over
    // into the test.
    newScene();
    appendVertex(0, 0, 0);
    appendVertex(1, 0, 0);
    appendVertex(0, 1, 0);
    for (int i = 0; i < 3; ++i)
        toggleVertexSelection(i);
    createFaceFromSelection();
    clearVertexSelection();
}

// Makes a folder refuse new files: by its permissions, or, for root, whom permissions do
// not stop, by the file system's immutable flag. Undone on destruction.
class LockedFolder {
public:
    explicit LockedFolder(const QString& path) : name(QFile::encodeName(path)) {
        if (geteuid() != 0) {
            // 0555 takes away the write permission, so no entry can be created, renamed or removed
            // in the folder, while files already in it keep their own permissions.
            locked = chmod(name.constData(), 0555) == 0;
            return;
        }
        const int fd = open(name.constData(), O_RDONLY | O_DIRECTORY);
        int flags = 0;
        // The current flags are read first so that setting this one keeps the others. On a file
        // system without such flags the call fails and `locked` stays false.
        if (fd >= 0 && ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0) {
            flags |= FS_IMMUTABLE_FL;
            locked = immutable = ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
        }
        if (fd >= 0)
            close(fd);
    }
    // A test's LockedFolder is a local, so it goes before the fixture's QTemporaryDir, which could
    // not delete the contents of a folder still locked.
    ~LockedFolder() {
        if (!immutable) {
            chmod(name.constData(), 0755);
            return;
        }
        const int fd = open(name.constData(), O_RDONLY | O_DIRECTORY);
        int flags = 0;
        if (fd >= 0 && ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0) {
            flags &= ~FS_IMMUTABLE_FL;
            ioctl(fd, FS_IOC_SETFLAGS, &flags);
        }
        if (fd >= 0)
            close(fd);
    }
    LockedFolder(const LockedFolder&) = delete;
    LockedFolder& operator=(const LockedFolder&) = delete;

    bool locked = false;

private:
    QByteArray name;
    bool immutable = false;
};

class FileDialogs : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_EQ(buildRetainedScene(), 1); }
    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        // gtest makes a new fixture for each test, so the folder and the name buffer start fresh;
        // the scene is global and has to be reset here and in TearDown.
        newScene();
    }
    void TearDown() override { newScene(); }
    QString path(const char* file) const { return folder.filePath(QString::fromUtf8(file)); }

    QTemporaryDir folder;
    char name[FileNameLength] = {};
};

TEST_F(FileDialogs, OpenDialogListsKavrelFilesInAnyLetterCase) {
    for (const char* file : {"a.kvl", "b.KVL", "c.txt"})
        writeFile(path(file), "x");
    std::set<QString> listed;
    QString title;
    QStringList filters;
    ModalScript script;
    script.then(onModal<QFileDialog>([&](QFileDialog* dialog) {
        // This step runs again each time it returns false. The first run notes the title and
        // filters and moves the dialog to the test's folder; later runs find it there and leave it
        // alone.
        if (dialog->directory().absolutePath() != folder.path()) {
            title = dialog->windowTitle();
            filters = dialog->nameFilters();
            dialog->setDirectory(folder.path());
        }
        listed = listedNames(dialog);
        if (listed.empty())
            return false; // the folder is read in the background
        typeAndConfirm(dialog, path("b.KVL"));
        return true;
    }));
    EXPECT_NE(chooseOpenFile(name), 0);
    EXPECT_EQ(QString::fromUtf8(name), path("b.KVL"));
    EXPECT_EQ(title, QStringLiteral("Ouverture d'un fichier Kavrel..."));
    EXPECT_EQ(filters, (QStringList{QStringLiteral("Fichiers Kavrel (*.KVL)"),
                                    QStringLiteral("Tous les fichiers (*.*)")}));
    EXPECT_EQ(listed, (std::set<QString>{QStringLiteral("a.kvl"), QStringLiteral("b.KVL")}));
}

TEST_F(FileDialogs, CancellingChoosesNothing) {
    {
        ModalScript script;
        script.then(cancelFileDialog());
        EXPECT_EQ(chooseOpenFile(name), 0);
    }
    {
        ModalScript script;
        script.then(cancelFileDialog());
        EXPECT_EQ(chooseSaveFile(name), 0);
    }
    EXPECT_STREQ(name, "");
}

TEST_F(FileDialogs, SaveAppendsTheExtensionOnlyToANameWithout) {
    // maison has no extension and gets .KVL; maison.txt keeps its own, though it is not the scene
    // one; maison.kvl is neither given a second extension nor turned to capitals.
    const struct {
        const char* typed;
        const char* chosen;
    } cases[] = {
        {"maison", "maison.KVL"},
        {"maison.txt", "maison.txt"},
        {"maison.kvl", "maison.kvl"},
    };
    for (const auto& c : cases) {
        // The buffer still holds the path of the case before, and each case has to start from an
        // empty name.
        std::memset(name, 0, sizeof name);
        QString title;
        ModalScript script;
        script.then(onModal<QFileDialog>([&](QFileDialog* dialog) {
            title = dialog->windowTitle();
            typeAndConfirm(dialog, path(c.typed));
            return true;
        }));
        EXPECT_EQ(chooseSaveFile(name), 1) << c.typed;
        EXPECT_EQ(QString::fromUtf8(name), path(c.chosen));
        EXPECT_EQ(title, QStringLiteral("Sauvegarde d'un fichier Kavrel..."));
    }
}

TEST_F(FileDialogs, ReplacingTheFileWithTheAppendedExtensionIsConfirmed) {
    writeFile(path("maison.KVL"), "x");
    // Takes whichever message box comes up, without looking at its object name, and leaves through
    // a real button so that the box returns that answer.
    const auto answer = [](QString* question, QMessageBox::StandardButton button) {
        return onModal<QMessageBox>([question, button](QMessageBox* box) {
            *question = box->text();
            box->button(button)->click();
            return true;
        });
    };
    {
        QString question;
        ModalScript script;
        // No file is called maison, only maison.KVL, so the question can come only from a check
        // made on the name with the extension appended.
        script.then(chooseFile(path("maison"))).then(answer(&question, QMessageBox::Yes));
        EXPECT_EQ(chooseSaveFile(name), 1);
        EXPECT_EQ(QString::fromUtf8(name), path("maison.KVL"));
        EXPECT_TRUE(question.contains(path("maison.KVL"))) << question.toStdString();
    }
    // "Non" goes back to the dialog, which offers the name as typed; the next choice is
    // asked about in turn, and cancelling then chooses nothing.
    for (const bool cancelAfter : {false, true}) {
        std::memset(name, 0, sizeof name);
        QString question, offered, again;
        ModalScript script;
        script.then(chooseFile(path("maison")))
            .then(answer(&question, QMessageBox::No))
            .then(onModal<QFileDialog>([&](QFileDialog* dialog) {
                offered = dialog->selectedFiles().value(0);
                if (cancelAfter)
                    dialog->reject();
                else
                    typeAndConfirm(dialog, path("maison"));
                return true;
            }));
        // After a cancel there is no second question, so the step is added only where the name is
        // confirmed again.
        if (!cancelAfter)
            script.then(answer(&again, QMessageBox::Yes));
        EXPECT_EQ(chooseSaveFile(name), cancelAfter ? 0 : 1);
        EXPECT_TRUE(question.contains(path("maison.KVL"))) << question.toStdString();
        EXPECT_EQ(offered, path("maison"));
        EXPECT_EQ(again, cancelAfter ? QString() : question);
        // After No and a cancel the result is 0 but the buffer still holds maison as typed, so a
        // caller must go by the result, not by the buffer. After No, maison again and Yes, it
        // holds maison.KVL.
        EXPECT_EQ(QString::fromUtf8(name), cancelAfter ? path("maison") : path("maison.KVL"));
    }
}

TEST_F(FileDialogs, DialogsRefuseAMissingFileOrFolderWithoutClosing) {
    const struct {
        int (*choose)(char*);
        const char* typed;
    } cases[] = {
        {chooseOpenFile, "absent.KVL"},
        {chooseSaveFile, "absent/maison.KVL"},
    };
    for (const auto& c : cases) {
        bool stillOpen = false;
        ModalScript script;
        // The refusal shows as a Qt warning. After Ok the third step needs a file dialog again, so
        // reaching it proves that the dialog is still open; rejecting it then ends the call with
        // 0.
        script.then(chooseFile(path(c.typed)))
            .then(answerFileDialogBox(QMessageBox::Ok))
            .then(onModal<QFileDialog>([&](QFileDialog* dialog) {
                stillOpen = true;
                dialog->reject();
                return true;
            }));
        EXPECT_EQ(c.choose(name), 0) << c.typed;
        EXPECT_TRUE(stillOpen) << c.typed;
    }
}

TEST_F(FileDialogs, SavingIntoAFolderThatCannotBeWrittenKeepsTheOldFile) {
    const QString old = path("locked/old.KVL");
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("locked")));
    writeFile(old, "the old file");
    makeTriangle();
    // Locking comes after the old file is written, since nothing can be created in the folder from
    // here on. The file itself stays writable: a save that wrote straight over it would succeed
    // and lose the old content.
    LockedFolder lock(path("locked"));
    if (!lock.locked)
        GTEST_SKIP() << "this file system cannot lock a folder against root";

    QString caption, text;
    ModalScript script;
    script.then(chooseFile(old))
        .then(answerFileDialogBox(QMessageBox::Yes)) // replace it
        .then(answerMessage(&caption, &text));
    EXPECT_EQ(saveScene(), 0);
    EXPECT_EQ(caption, QStringLiteral("Attenntion..."));
    EXPECT_EQ(text,
              QStringLiteral("Erreur lors de la sauvegarde du Fichier!\nPermission refusée."));
    EXPECT_EQ(readFile(old), QByteArray("the old file"));
}

TEST_F(FileDialogs, SavedSceneLoadsBack) {
    makeTriangle();
    const std::string saved = sceneSummary();
    {
        ModalScript script;
        script.then(chooseFile(path("maison")));
        EXPECT_EQ(saveScene(), 1);
    }
    // Without emptying the scene, a load that changed nothing would still pass the comparison
    // below.
    newScene();
    {
        ModalScript script;
        script.then(chooseFile(path("maison.KVL")));
        EXPECT_EQ(loadScene(), 1);
    }
    EXPECT_EQ(sceneSummary(), saved);
}

TEST_F(FileDialogs, ARefusedOrCancelledLoadLeavesTheSceneAsItWas) {
    makeTriangle();
    const std::string before = sceneSummary();
    writeFile(path("bad.KVL"), "not a scene file at all, not at all");
    {
        QString caption, text;
        ModalScript script;
        script.then(chooseFile(path("bad.KVL"))).then(answerMessage(&caption, &text));
        EXPECT_EQ(loadScene(), 0);
        EXPECT_EQ(caption, QStringLiteral("Attenntion..."));
        EXPECT_EQ(
            text,
            QStringLiteral(
                "Erreur lors du chargement du Fichier!\nLe fichier est endommagé à l'octet 0."));
    }
    EXPECT_EQ(sceneSummary(), before);
    {
        ModalScript script;
        script.then(cancelFileDialog());
        EXPECT_EQ(loadScene(), 0);
    }
    EXPECT_EQ(sceneSummary(), before);
}

} // namespace
