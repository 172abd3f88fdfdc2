// "Importer..." and "Exporter..." through the editor: the file dialogs, their filters, the
// messages, the scene after a good or a refused file, and the unsaved-work question after an
// import.
#include "editor/frame_procedure.h"
#include "editor/unsaved_work.h"
#include "exchange/exchange.h"
#include "scene/editing.h"
#include "scene/model.h"
#include "scene/scene_file.h"
#include "support/dialogs_modal.h"
#include "support/editor_session.h"

#include <QDialog>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <array>
#include <ostream>
#include <vector>

using namespace editor_test;

// Readable failures.
void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

namespace {

// Picks `filter` (empty: the one the dialog starts with), types the path into the name box
// and confirms, as a user would; keeps the dialog's title and filters.
struct SeenDialog {
    QString title;
    QStringList filters;
};

// The path and the filter are copied into the step, but `seen` is kept as a pointer, so the
// caller's object must outlive the dialog.
ModalScript::Step chooseFile(const QString& path, const QString& filter = {},
                             SeenDialog* seen = nullptr) {
    return onModal<QFileDialog>([path, filter, seen](QFileDialog* dialog) {
        auto* box = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        if (box == nullptr)
            return false;
        // Noted before a filter is picked or a name typed, so it is the dialog as the command
        // opened it.
        if (seen != nullptr) {
            seen->title = dialog->windowTitle();
            seen->filters = dialog->nameFilters();
        }
        // The filter is picked before the name is typed, because Qt's dialog can rewrite the
        // extension of a name already in the box when the filter changes.
        if (!filter.isEmpty())
            dialog->selectNameFilter(filter);
        box->setText(path);
        static_cast<QDialog*>(dialog)->accept();
        return true;
    });
}

ModalScript::Step cancelFileDialog() {
    return onModal<QFileDialog>([](QFileDialog* dialog) {
        dialog->reject();
        return true;
    });
}

// The file is closed when `file` goes out of scope, so its bytes are on disk before a dialog opens
// it. A failed assertion ends this helper alone; the test that called it goes on.
void writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// A file that cannot be opened reads as empty, so a check for its first bytes fails instead of
// passing unnoticed.
QByteArray readFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A quad and a triangle of two colours.
void makeScene() {
    for (const auto& p : std::vector<std::array<float, 3>>{
             {0, 0, 0}, {1, 0, 0}, {1, 1, 0.5f}, {0, 1, 0}, {2, 2, 2}}) {
        appendVertex(p[0], p[1], p[2]);
    }
    // The two faces share vertices 2 and 3, so five vertices serve seven corners. The order of
    // each list is the order in which the vertices are selected.
    const std::vector<int> quad = {0, 1, 2, 3}, triangle = {2, 4, 3};
    setVertexSelectionList(quad);
    createFaceFromSelection();
    setVertexSelectionList(triangle);
    createFaceFromSelection();
    // Only the triangle gets a colour of its own. Its red of 200 is how the export test recognises
    // it after a round trip.
    FaceTable[1].setColour(200, 10, 20);
    clearVertexSelection();
}

// The session and the folder are new for each test, so files exported or imported by one are not
// seen by another.
class EditorExchangeTest : public ::testing::Test {
protected:
    EditorSession session;
    QTemporaryDir folder;
};

TEST_F(EditorExchangeTest, ImportAddsTheMeshSaysWhatItAdaptedAndLeavesTheSceneUnsaved) {
    makeScene();
    // The scene counts as saved before the import, so the unsaved state checked later can come
    // only from the import.
    rememberSceneAsSaved();
    // A 12-gon is made into two faces, and the message box says so.
    const QString path = folder.filePath(QStringLiteral("twelve.obj"));
    QByteArray text;
    // Corner i is at (i, i² mod 7, 0); for i = 3 the line is "v 3 2 0". OBJ counts vertices from
    // 1, so the face below names 1 to 12.
    for (int i = 0; i < 12; ++i)
        text += "v " + QByteArray::number(i) + " " + QByteArray::number(i * i % 7) + " 0\n";
    text += "f 1 2 3 4 5 6 7 8 9 10 11 12\n";
    writeFile(path, text);
    SeenDialog seen;
    AnsweredBox adapted;
    {
        // The inner block ends this script before the one for "Nouveau" is made further down.
        ModalScript script;
        script.then(chooseFile(path, {}, &seen)).then(answerBox(&adapted, QMessageBox::Ok));
        choose(ImportCommand);
        ASSERT_TRUE(script.finished());
    }
    EXPECT_EQ(seen.title, QStringLiteral("Importation d'un maillage..."));
    EXPECT_EQ(seen.filters,
              (QStringList{QStringLiteral("Wavefront OBJ (*.obj)"),
                           QStringLiteral("Stanford PLY (*.ply)"), QStringLiteral("OFF (*.off)"),
                           QStringLiteral("STL (*.stl)"), QStringLiteral("glTF (*.gltf *.glb)"),
                           QStringLiteral("Tous les fichiers (*.*)")}));
    EXPECT_EQ(adapted.caption, QStringLiteral("Importation d'un maillage..."));
    EXPECT_EQ(adapted.text, QString::fromUtf8("1 face(s) de plus de 8 sommets ont été découpées."));
    // The imported vertices are added after the scene's five and take places 5 to 16.
    EXPECT_EQ(VertexTable.count, 5 + 12);
    // Cutting the 12-gon along one diagonal counts two corners twice, so 14 corners are shared out
    // as 8 and 6. With the order reversed, the file's first vertex is the last corner, 7, of the
    // first new face, and its place in the table is 5 + 0.
    EXPECT_EQ(FaceTable.count, 2 + 2);
    // After the scene's vertices, its corners reversed as a file's are.
    EXPECT_EQ(FaceTable[2].vertices[7]->tableIndex, 5);
    EXPECT_TRUE(sceneHasUnsavedChanges());

    // So "Nouveau" asks first; cancelling keeps what was imported.
    AnsweredBox question;
    ModalScript script;
    script.then(answerBox(&question, QMessageBox::Cancel));
    choose(NewCommand);
    ASSERT_TRUE(script.finished());
    EXPECT_TRUE(question.shown);
    // The scene's two faces and the two imported ones are all still there.
    EXPECT_EQ(FaceTable.count, 4);
}

TEST_F(EditorExchangeTest, RefusedOrCancelledImportLeavesTheSceneAsItWas) {
    makeScene();
    rememberSceneAsSaved();
    // The cancelled import and each refused file are compared with these bytes, so a partly added
    // mesh would show up.
    const std::vector<std::uint8_t> before = encodeScene();
    {
        ModalScript script;
        script.then(cancelFileDialog());
        choose(ImportCommand);
        ASSERT_TRUE(script.finished());
        EXPECT_EQ(encodeScene(), before);
    }
    struct Case {
        const char* name;
        QByteArray bytes;
        // The last line of the message; the box puts it after the general import error and a line
        // break.
        QString reason;
    };
    // Each file has one fault. In the first, 36 bytes are right for 3 points of 3 four-byte
    // floats, so only the web address is refused. The second holds 20 bytes where its header
    // announces 0xff, or 255; its length is given because the text contains zero bytes. In the
    // third, 1e39 is beyond the largest float, about 3.4e38.
    const Case cases[] = {
        {"web.gltf",
         R"({"asset":{"version":"2.0"},"scenes":[{"nodes":[0]}],"nodes":[{"mesh":0}],)"
         R"("meshes":[{"primitives":[{"attributes":{"POSITION":0}}]}],"accessors":[)"
         R"({"bufferView":0,"componentType":5126,"count":3,"type":"VEC3"}],)"
         R"("bufferViews":[{"buffer":0,"byteLength":36}],)"
         R"("buffers":[{"byteLength":36,"uri":"https://example.com/b.bin"}]})",
         QString::fromUtf8("Le fichier demande « https://example.com/b.bin », une adresse web : "
                           "elle n'est pas lue.")},
        {"cut.glb", QByteArray("glTF\2\0\0\0\xff\0\0\0\4\0\0\0JSON", 20),
         QString::fromUtf8("Le fichier est mal formé : le fichier est tronqué (son en-tête "
                           "annonce 255 octets).")},
        {"bad.obj", "v 1 2 1e39\n",
         QString::fromUtf8("Une coordonnée du fichier n'est pas un nombre fini en simple "
                           "précision (ligne 1).")},
    };
    for (const Case& entry : cases) {
        SCOPED_TRACE(entry.name);
        const QString path = folder.filePath(QString::fromUtf8(entry.name));
        // Written byte for byte, since the file is opened without QIODevice::Text and no line
        // ending is converted.
        writeFile(path, entry.bytes);
        AnsweredBox error;
        ModalScript script;
        script.then(chooseFile(path)).then(answerBox(&error, QMessageBox::Ok));
        choose(ImportCommand);
        ASSERT_TRUE(script.finished());
        EXPECT_EQ(error.caption, QString::fromUtf8(FileErrorCaption));
        EXPECT_EQ(error.text, QString::fromUtf8(exchange::ImportErrorText) + QStringLiteral("\n") +
                                  entry.reason);
        EXPECT_EQ(encodeScene(), before);
        // A refused import must not count as a change either, or "Nouveau" would ask about a scene
        // nobody touched.
        EXPECT_FALSE(sceneHasUnsavedChanges());
    }
}

TEST_F(EditorExchangeTest, ExportFollowsTheTypedExtensionOrElseTheChosenFilter) {
    makeScene();
    const std::vector<std::uint8_t> scene = encodeScene();
    struct Case {
        QString typed;
        QString filter;
        // The name the file should have on disk: the typed one, plus the filter's extension when
        // none was typed.
        QString written;
        QByteArray start;
        // True for the glTF formats, which hold only triangles, so the quad has to be cut. OFF can
        // hold the quad as it is.
        bool fanned;
    };
    // The first two names have no extension and follow the filter. The last two have one that
    // contradicts the filter, and the typed one wins. "typed.OFF" also shows that capitals are
    // recognised and kept in the name. The length of 8 keeps the zero bytes of the binary header.
    const Case cases[] = {
        {QStringLiteral("by-filter"), QStringLiteral("glTF binaire (*.glb)"),
         QStringLiteral("by-filter.glb"), QByteArray("glTF\2\0\0\0", 8), true},
        {QStringLiteral("text"), QStringLiteral("glTF texte (*.gltf)"), QStringLiteral("text.gltf"),
         QByteArray("{\"asset\":{\"version\":\"2.0\""), true},
        {QStringLiteral("typed.gltf"), QStringLiteral("OFF (*.off)"), QStringLiteral("typed.gltf"),
         QByteArray("{\"asset\""), true},
        {QStringLiteral("typed.OFF"), QStringLiteral("glTF binaire (*.glb)"),
         QStringLiteral("typed.OFF"), QByteArray("OFF\n"), false},
    };
    for (const Case& entry : cases) {
        SCOPED_TRACE(entry.typed.toStdString());
        SeenDialog seen;
        AnsweredBox fanned;
        ModalScript script;
        script.then(chooseFile(folder.filePath(entry.typed), entry.filter, &seen));
        // The message is expected only where faces are cut; for OFF the export must end without a
        // box.
        if (entry.fanned)
            script.then(answerBox(&fanned, QMessageBox::Ok));
        choose(ExportCommand);
        ASSERT_TRUE(script.finished());
        EXPECT_EQ(seen.title, QStringLiteral("Exportation d'un maillage..."));
        // The first six filters are skipped and only the end of the list is compared, where glTF
        // has separate text and binary entries, unlike the single one for import.
        EXPECT_EQ(seen.filters.mid(6), (QStringList{QStringLiteral("glTF texte (*.gltf)"),
                                                    QStringLiteral("glTF binaire (*.glb)"),
                                                    QStringLiteral("Tous les fichiers (*.*)")}));
        // Checks the name and the format together: with a wrong extension the file is not found,
        // reads as empty and fails here.
        EXPECT_TRUE(readFile(folder.filePath(entry.written)).startsWith(entry.start));
        if (entry.fanned) {
            EXPECT_EQ(fanned.text,
                      QString::fromUtf8("Ce format ne contient que des triangles : chaque face "
                                        "a été découpée en éventail de triangles."));
        }
        // The cutting into triangles is for the file alone; the quad in the scene stays whole for
        // the next case.
        EXPECT_EQ(encodeScene(), scene);
    }

    // What was written comes back: 5 vertices, the quad as two triangles, the colours.
    newScene();
    rememberSceneAsSaved();
    ModalScript script;
    // This file was written by the first case of the loop. Only the file dialog is scripted,
    // because a mesh of triangles needs no adapting and so brings up no message.
    script.then(chooseFile(folder.filePath(QStringLiteral("by-filter.glb"))));
    choose(ImportCommand);
    ASSERT_TRUE(script.finished());
    EXPECT_EQ(VertexTable.count, 5);
    // The quad comes back as faces 0 and 1, which puts the coloured triangle at 2. The assertion
    // guards that index.
    ASSERT_EQ(FaceTable.count, 3);
    EXPECT_EQ(FaceTable[2].red, 200);
    // 0.5 is exact in binary, so plain equality is enough. It also shows that the vertices kept
    // their order.
    EXPECT_EQ(VertexTable[2].z, 0.5f);
}

} // namespace
