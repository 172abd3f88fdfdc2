/*
 * Runs the file dialogs for saving, loading, importing and exporting, then hands the chosen path
 * to the scene or exchange code. The choose functions only fill in a name and remember its folder;
 * saveScene and loadScene add the reading or writing. The scene's file name and the recent list
 * change only after that work has succeeded. Import and export have dialog records of their own
 * and touch neither the remembered folder nor the recent list. The int results are 0 when the user
 * cancels or an error was shown.
 */
#include "editor/scene_dialogs.h"

#include "editor/autosave.h"
#include "editor/recent_files.h"
#include "exchange/exchange.h"
#include "platform/common_dialogs.h"
#include "platform/message_box.h"
#include "scene/model.h"
#include "scene/scene_file.h"

#include <cassert>
#include <cstring>
#include <filesystem>
#include <string>

using namespace platform;

namespace {

// Two pairs and the closing empty text.
constexpr char FileFilters[] = "Fichiers Kavrel\0*.KVL\0Tous les fichiers\0*.*\0";
constexpr char DefaultExtension[] = ".KVL";
// Four: sizeof also counts the closing zero, which is taken off.
constexpr int DefaultExtensionLength = sizeof DefaultExtension - 1;

// The records outlast a call, but the name buffers they point to belong to the callers, so prepare
// rewrites the whole record before each dialog.
OPENFILENAMEA openFileRecord;
OPENFILENAMEA saveFileRecord;

// `name` goes both ways: its text is what the dialog starts with, and the choice comes back in it.
// It must therefore hold a terminated text, even an empty one.
void prepare(OPENFILENAMEA& record, char* name, int capacity, const char* title, DWORD flags) {
    record = OPENFILENAMEA{};
    record.lpstrFilter = FileFilters;
    record.nFilterIndex = 1;
    record.lpstrFile = name;
    record.nMaxFile = static_cast<DWORD>(capacity);
    record.lpstrTitle = title;
    record.Flags = flags;
    if (!lastFileFolder().empty())
        record.lpstrInitialDir = lastFileFolder().c_str();
}

// The dialogs open next time where this file was chosen.
void rememberFolder(const char* name) {
    // "/a/b/c.KVL" gives "/a/b". This runs after the dialog has closed, as it changes the string
    // that lpstrInitialDir may point to.
    setLastFileFolder(std::filesystem::path(name).parent_path().string());
}

bool fileExists(const char* name) {
    std::error_code error;
    return std::filesystem::exists(std::filesystem::path(name), error);
}

// The program's text, with the reason on the line below it.
void showFileError(const char* text, const SceneFileError& error) {
    MessageBoxA(nullptr, sceneFileErrorMessage(text, error).c_str(), FileErrorCaption, MB_OK);
}

} // namespace

// `name` must have room for FileNameLength characters.
int chooseOpenFile(char* name) {
    assert(name != nullptr);
    prepare(openFileRecord, name, FileNameLength, "Ouverture d'un fichier Kavrel...",
            OFN_FILEMUSTEXIST | OFN_HIDEREADONLY);
    const BOOL chosen = GetOpenFileNameA(&openFileRecord);
    if (chosen)
        rememberFolder(name);
    return chosen;
}

int chooseSaveFile(char* name) {
    assert(name != nullptr);
    // Room is kept for the extension that may be appended.
    for (;;) {
        prepare(saveFileRecord, name, FileNameLength - DefaultExtensionLength,
                "Sauvegarde d'un fichier Kavrel...",
                OFN_PATHMUSTEXIST | OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY);
        if (!GetSaveFileNameA(&saveFileRecord))
            return 0;
        rememberFolder(name);
        // Not 0 when the typed name has an extension. The dialog has then already asked about
        // replacing that very file.
        if (saveFileRecord.nFileExtension != 0)
            return 1;
        // Kept so that a refusal can cut the added extension off again.
        const std::size_t typedLength = std::strlen(name);
        std::strcat(name, DefaultExtension);
        // The dialog asked about the name as typed; the file actually written may exist
        // too. "Non" goes back to the dialog, as its own question does, with the name as
        // it was typed.
        if (!fileExists(name))
            return 1;
        const std::string question =
            std::string("Le fichier ") + name + " existe déjà.\nVoulez-vous le remplacer ?";
        // "Non" is the default button, so a hasty Enter does not replace the file.
        if (MessageBoxA(nullptr, question.c_str(), "Sauvegarde d'un fichier Kavrel...",
                        MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2) == IDYES)
            return 1;
        // Turns "cube.KVL" back into "cube". Otherwise the dialog would open again with an
        // extension that the user never typed.
        name[typedLength] = '\0';
    }
}

int saveScene() {
    // Starts empty, so without a recovered scene, or with a path too long for the dialog's limit,
    // no name is proposed.
    char name[FileNameLength] = {};
    // A recovered scene is offered under the name of the file it stood for.
    if (recoveredSceneFile().size() < FileNameLength - DefaultExtensionLength)
        std::strcpy(name, recoveredSceneFile().c_str());
    if (!chooseSaveFile(name))
        return 0;
    SceneFileError error;
    // A failed write returns before the scene takes the new name, so the scene keeps its old one.
    if (!writeSceneFile(name, &error)) {
        showFileError(SaveErrorText, error);
        return 0;
    }
    setSceneFileName(name);
    addRecentFile(name);
    return 1;
}

int loadScene() {
    char name[FileNameLength] = {};
    if (!chooseOpenFile(name))
        return 0;
    return loadSceneFile(name);
}

// Also serves a path that comes from no dialog. Unlike openRecentFile, it does not itself ask
// about unsaved work, clear the history or request a redraw.
int loadSceneFile(const char* name) {
    assert(name != nullptr);
    SceneFileError error;
    if (!readSceneFile(name, &error)) {
        showFileError(LoadErrorText, error);
        return 0;
    }
    setSceneFileName(name);
    addRecentFile(name);
    return 1;
}

namespace {

struct ExchangeFilter {
    exchange::Format format;
    const char* extension;
};

constexpr char ImportFilters[] = "Wavefront OBJ\0*.obj\0Stanford PLY\0*.ply\0OFF\0*.off\0"
                                 "STL\0*.stl\0glTF\0*.gltf;*.glb\0Tous les fichiers\0*.*\0";
// The order must match ExportFormats, which exportMesh indexes with the filter number less one:
// filter 3, "Stanford PLY texte", is entry 2, plyAscii.
constexpr char ExportFilters[] =
    "Wavefront OBJ\0*.obj\0Stanford PLY binaire\0*.ply\0Stanford PLY texte\0*.ply\0"
    "OFF\0*.off\0STL binaire\0*.stl\0STL texte\0*.stl\0glTF texte\0*.gltf\0glTF binaire\0*.glb\0"
    "Tous les fichiers\0*.*\0";
// The export filters in their order, "Tous les fichiers" last.
constexpr ExchangeFilter ExportFormats[] = {
    {exchange::Format::obj, ".obj"},      {exchange::Format::ply, ".ply"},
    {exchange::Format::plyAscii, ".ply"}, {exchange::Format::off, ".off"},
    {exchange::Format::stl, ".stl"},      {exchange::Format::stlAscii, ".stl"},
    {exchange::Format::gltf, ".gltf"},    {exchange::Format::glb, ".glb"},
};
// Eight, so filter 9, "Tous les fichiers", names no format.
constexpr DWORD ExportFormatCount = sizeof ExportFormats / sizeof ExportFormats[0];

OPENFILENAMEA importFileRecord;
OPENFILENAMEA exportFileRecord;

void showExchangeError(const char* text, const exchange::ExchangeError& error) {
    const std::string message = std::string(text) + "\n" + exchange::exchangeErrorReason(error);
    MessageBoxA(nullptr, message.c_str(), FileErrorCaption, MB_OK);
}

} // namespace

int importMesh() {
    char name[FileNameLength] = {};
    importFileRecord = OPENFILENAMEA{};
    importFileRecord.lpstrFilter = ImportFilters;
    importFileRecord.nFilterIndex = 1;
    importFileRecord.lpstrFile = name;
    importFileRecord.nMaxFile = FileNameLength;
    importFileRecord.lpstrTitle = "Importation d'un maillage...";
    importFileRecord.Flags = OFN_FILEMUSTEXIST | OFN_HIDEREADONLY;
    if (!GetOpenFileNameA(&importFileRecord))
        return 0;
    // The extension decides the format here; the filter chosen in the dialog is not looked at.
    const auto format = exchange::formatOfPath(name);
    exchange::ExchangeError error;
    // Scene files are recognised but refused, since loadScene reads those. Both refusals share one
    // message and differ in its detail.
    if (!format || *format == exchange::Format::kvl) {
        error.kind = exchange::ExchangeError::Kind::unsupported;
        error.detail = format ? "kvl" : "un format que son extension ne nomme pas";
        showExchangeError(exchange::ImportErrorText, error);
        return 0;
    }
    exchange::ImportReport report;
    if (!exchange::importMeshFile(name, *format, false, &report, &error)) {
        showExchangeError(exchange::ImportErrorText, error);
        return 0;
    }
    // An empty text means there is nothing to tell, and no box is shown.
    const std::string adapted = exchange::importReportText(report);
    if (!adapted.empty())
        MessageBoxA(nullptr, adapted.c_str(), "Importation d'un maillage...", MB_OK);
    return 1;
}

int exportMesh() {
    char name[FileNameLength] = {};
    exportFileRecord = OPENFILENAMEA{};
    exportFileRecord.lpstrFilter = ExportFilters;
    exportFileRecord.nFilterIndex = 1;
    exportFileRecord.lpstrFile = name;
    // Room is kept for the extension that may be appended.
    exportFileRecord.nMaxFile = FileNameLength - 8;
    exportFileRecord.lpstrTitle = "Exportation d'un maillage...";
    exportFileRecord.Flags = OFN_PATHMUSTEXIST | OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY;
    if (!GetSaveFileNameA(&exportFileRecord))
        return 0;
    // Counted from 1, hence the range test before it is used as an index.
    const DWORD filter = exportFileRecord.nFilterIndex;
    const bool filterNamesFormat = filter >= 1 && filter <= ExportFormatCount;
    // A known extension wins over the filter: "cube.obj" typed under the PLY filter is still
    // written as OBJ.
    auto format = exchange::formatOfPath(name);
    // The binary and text forms of PLY share an extension, as do those of STL, so here the filter
    // chooses between them. "cube.ply" under filter 3 becomes plyAscii; under any other filter it
    // stays ply.
    if (format && filterNamesFormat &&
        ExportFormats[filter - 1].format == exchange::Format::plyAscii &&
        *format == exchange::Format::ply)
        format = exchange::Format::plyAscii;
    if (format && filterNamesFormat &&
        ExportFormats[filter - 1].format == exchange::Format::stlAscii &&
        *format == exchange::Format::stl)
        format = exchange::Format::stlAscii;
    // With no known extension, the filter gives both format and ending: "cube" under filter 7
    // becomes "cube.gltf". The longest ending has five characters and fits in the eight kept free.
    if (!format && filterNamesFormat) {
        format = ExportFormats[filter - 1].format;
        std::strcat(name, ExportFormats[filter - 1].extension);
    }
    exchange::ExchangeError error;
    // Reached with no format only when the filter names none either, as with "Tous les fichiers".
    if (!format) {
        error.kind = exchange::ExchangeError::Kind::unsupported;
        error.detail = "un format que son extension ne nomme pas";
        showExchangeError(exchange::ExportErrorText, error);
        return 0;
    }
    if (!exchange::exportMeshFile(name, *format, false, &error)) {
        showExchangeError(exchange::ExportErrorText, error);
        return 0;
    }
    // Told after the file is written, and only if the scene has faces that could have been cut.
    if (exchange::holdsTrianglesOnly(*format) && FaceTable.count > 0)
        MessageBoxA(nullptr,
                    "Ce format ne contient que des triangles : chaque face a été découpée en "
                    "éventail de triangles.",
                    "Exportation d'un maillage...", MB_OK);
    return 1;
}
