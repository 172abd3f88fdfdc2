// The scene file of the program (*.KVL): the reader and the writer, callable on a chosen
// name without any dialog, and the checking reader over bytes in memory.
//
// Layout, little-endian, no padding: the 24-character signature, the version byte 1, the
// int32 counts V and F; V vertex records (0x7F, x, y, z as doubles, hidden byte); F face
// records (0x7E, int32 n, n int32 corners, red, green, blue bytes).
#pragma once

#include "scene/model.h"

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

inline constexpr char SceneSignature[] = "1MarquelleWorkshops 1998";
inline constexpr int SceneSignatureLength = 24;
inline constexpr int SceneHeaderSize = 33;

// The texts the callers show when a load or a save fails, with this caption.
inline constexpr const char* LoadErrorText = "Erreur lors du chargement du Fichier!";
inline constexpr const char* SaveErrorText = "Erreur lors de la sauvegarde du Fichier!";
inline constexpr const char* FileErrorCaption = "Attenntion...";

// Why a load or a save failed.
struct SceneFileError {
    enum class Kind {
        none,
        system,     // the system refused: `systemReason`, `systemNumber`
        truncated,  // the file ends at `byte` before its last record is complete
        damaged,    // the field at `byte` holds what no scene file holds
        hardLinked, // saving would replace one of several names of the file (not done)
    };
    Kind kind = Kind::none;
    bool saving = false;
    std::uint32_t systemReason = 0; // one of platform's ERROR_ values
    int systemNumber = 0;           // the system's own number for it, 0 when it has none
    std::uint64_t byte = 0;
};

// The reason in French, one sentence, for the line under the program's text:
// "Ce fichier n'existe pas.", "Permission refusée.", "Le fichier est tronqué à l'octet 131."
std::string sceneFileErrorReason(const SceneFileError& error);
// The whole message of a failed load or save: `text` (LoadErrorText or SaveErrorText),
// then the reason on the line below it.
std::string sceneFileErrorMessage(const char* text, const SceneFileError& error);

// Temporary files of saves are named TemporaryFilePrefix, 16 hexadecimal digits naming
// the saved file, '-', the saving process's id, '-', 8 random characters from [0-9a-z],
// then ".tmp"; they lie beside the saved file.
inline constexpr const char* TemporaryFilePrefix = ".kavrel-";

// What a checked file holds, ready to replace the scene.
struct SceneFileContents {
    struct VertexRecord {
        double x = 0;
        double y = 0;
        double z = 0;
        int hidden = 0; // the hidden byte, read as signed
    };
    struct FaceRecord {
        int cornerCount = 0; // corners kept: at most 8 (later ones are read and dropped)
        std::array<int, MaxFaceVertices> corners{};
        int red = 0;
        int green = 0;
        int blue = 0;
    };
    std::vector<VertexRecord> vertices;
    std::vector<FaceRecord> faces;
};

// Checks a whole file image. Refused (nullopt): a signature that differs at position 0,
// 5, 10 or 20 (the others are not examined), a version byte other than 1, a count above
// 32,000, a wrong record marker, a face with fewer than three corners, a kept corner that
// names no vertex of the file, a coordinate that is not a finite float, and an image that
// ends before its last record. A negative count reads no records; bytes after the last
// record are ignored. A refusal is described in `*error` when it is given.
std::optional<SceneFileContents> parseSceneFile(std::span<const std::uint8_t> bytes,
                                                SceneFileError* error = nullptr);

// Replaces the scene by the contents: newScene(), then each vertex through appendVertex
// and each face through attach, addVertex, computeNormal and setColour.
void applySceneFile(const SceneFileContents& contents);

// The byte a face colour is stored as: truncated toward zero, its low 8 bits (0 for a
// value beyond int).
int sceneColourByte(double value);

// The file image of the current scene.
std::vector<std::uint8_t> encodeScene();

// Writes the scene under `name`, through a temporary file beside it that is moved over
// `name` only once it is complete and flushed; the folder is flushed after the move, so a
// save reported done survives a power cut. A kill at any moment leaves `name` the old or
// the new scene. The temporary file is created exclusively under an unpredictable name,
// never through a link, and has the permissions of the file it replaces (those of a new
// file when there is none) before anything is written to it. Before that, the temporary
// files of earlier saves of the same file whose process no longer runs are removed.
// A symbolic link is followed: the file it leads to is replaced, beside itself, and the
// link stays; a dangling link creates the file it names. A file with other names (hard
// links) is not replaced, since those names would keep the old scene (Kind::hardLinked).
// Returns 1, or 0 (the caller shows SaveErrorText and the reason) when any step failed,
// with the reason in `*error` when it is given; an existing file is then left as it was.
int writeSceneFile(const char* name, SceneFileError* error = nullptr);

// Writes `bytes` under `name` with every guarantee of writeSceneFile: the same temporary
// file, permissions, links and leftovers, and the same results.
int writeFileReplacing(const char* name, std::span<const std::uint8_t> bytes,
                       SceneFileError* error = nullptr);

// Reads `name` whole (for reading only) and, when it passes parseSceneFile, replaces the
// scene with it. A face record claiming more corners than the file has bytes left is
// refused without reading on. Returns 1, or 0 (the caller shows LoadErrorText and the
// reason) with the scene exactly as it was and the reason in `*error` when it is given.
int readSceneFile(const char* name, SceneFileError* error = nullptr);
