// The scene file of the program (*.KVL): the reader and the writer, callable on a chosen
// name without any dialog, and the checking reader over bytes in memory.
//
// Layout, little-endian, no padding: the 24-character signature, the version byte 1, the
// int32 counts V and F; V vertex records (0x7F, x, y, z as doubles, hidden byte); F face
// records (0x7E, int32 n, n int32 corners, red, green, blue bytes).
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

inline constexpr char SceneSignature[] = "1MarquelleWorkshops 1998";
inline constexpr int SceneSignatureLength = 24;
inline constexpr int SceneHeaderSize = 33;

// The texts the callers show when a load or a save fails, with this caption.
inline constexpr const char* LoadErrorText = "Erreur lors du chargement du Fichier!";
inline constexpr const char* SaveErrorText = "Erreur lors de la sauvegarde du Fichier!";
inline constexpr const char* FileErrorCaption = "Attenntion...";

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
        std::array<int, 8> corners{};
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
// record are ignored.
std::optional<SceneFileContents> parseSceneFile(std::span<const std::uint8_t> bytes);

// Replaces the scene by the contents: newScene(), then each vertex through appendVertex
// and each face through attach, addVertex, computeNormal and setColour.
void applySceneFile(const SceneFileContents& contents);

// The file image of the current scene.
std::vector<std::uint8_t> encodeScene();

// Writes the scene under `name`, through a temporary file in the same folder that is
// moved over `name` only once it is complete and flushed. Returns 1, or 0 (the caller
// shows SaveErrorText) when any step failed; an existing file is then left as it was.
int writeSceneFile(const char* name);

// Reads `name` whole (for reading only) and, when it passes parseSceneFile, replaces the
// scene with it. Returns 1, or 0 (the caller shows LoadErrorText) with the scene exactly
// as it was.
int readSceneFile(const char* name);
