#include "editor/scene_dialogs.h"

#include "editor/recent_files.h"
#include "platform/common_dialogs.h"
#include "platform/message_box.h"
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
constexpr int DefaultExtensionLength = sizeof DefaultExtension - 1;

OPENFILENAMEA openFileRecord;
OPENFILENAMEA saveFileRecord;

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
        if (saveFileRecord.nFileExtension != 0)
            return 1;
        const std::size_t typedLength = std::strlen(name);
        std::strcat(name, DefaultExtension);
        // The dialog asked about the name as typed; the file actually written may exist
        // too. "Non" goes back to the dialog, as its own question does, with the name as
        // it was typed.
        if (!fileExists(name))
            return 1;
        const std::string question =
            std::string("Le fichier ") + name + " existe déjà.\nVoulez-vous le remplacer ?";
        if (MessageBoxA(nullptr, question.c_str(), "Sauvegarde d'un fichier Kavrel...",
                        MB_YESNO | MB_ICONWARNING) == IDYES)
            return 1;
        name[typedLength] = '\0';
    }
}

int saveScene() {
    char name[FileNameLength] = {};
    if (!chooseSaveFile(name))
        return 0;
    SceneFileError error;
    if (!writeSceneFile(name, &error)) {
        showFileError(SaveErrorText, error);
        return 0;
    }
    addRecentFile(name);
    return 1;
}

int loadScene() {
    char name[FileNameLength] = {};
    if (!chooseOpenFile(name))
        return 0;
    SceneFileError error;
    if (!readSceneFile(name, &error)) {
        showFileError(LoadErrorText, error);
        return 0;
    }
    addRecentFile(name);
    return 1;
}
