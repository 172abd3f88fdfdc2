// Mesh import and export: the formats other tools read and write (OBJ with its MTL file,
// PLY, OFF, STL, glTF and GLB), between a file and the program's tables.
//
// Kavrel's world is left-handed (x right, y up, z away from the viewer) and a face is seen
// when its corners run clockwise; these formats are right-handed with counter-clockwise
// front faces. Unless `rawAxes` is asked for, export negates z and reverses each face's
// corner order, and import does the inverse, so that a round trip gives back the same
// floats and corner orders.
#pragma once

#include "scene/scene_file.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace exchange {

enum class Format {
    kvl,      // the program's own scene file
    obj,      // Wavefront OBJ with an MTL file beside it
    ply,      // Stanford PLY, written binary little-endian
    plyAscii, // Stanford PLY, written as text
    off,      // OFF with a colour after each face
    stl,      // STL, written binary
    stlAscii, // STL, written as text
    gltf,     // glTF 2.0 text, written with its buffer embedded
    glb,      // glTF 2.0 binary
};

// The format called `name` ("kvl obj ply ply-ascii off stl stl-ascii gltf glb", in any
// letter case), or nothing.
std::optional<Format> formatNamed(std::string_view name);
// The name formatNamed takes for `format`.
std::string_view formatName(Format format);
// The format a file name's extension gives, in any letter case (.kvl .obj .ply .off .stl
// .gltf .glb; PLY and STL are then the binary kinds), or nothing.
std::optional<Format> formatOfPath(std::string_view path);
// Whether the format holds triangles only, so that export fans each face.
bool holdsTrianglesOnly(Format format);

// The texts the callers show when an import or an export fails (with FileErrorCaption),
// the reason on the line below.
inline constexpr const char* ImportErrorText = "Erreur lors de l'importation du Fichier!";
inline constexpr const char* ExportErrorText = "Erreur lors de l'exportation du Fichier!";

// What an import changed in the file's mesh on its way in.
struct ImportReport {
    int vertices = 0;              // vertices added
    int faces = 0;                 // faces added
    int splitFaces = 0;            // faces of more than 8 corners, each made into several faces
    int skippedFaces = 0;          // faces of fewer than 3 corners or naming no vertex of the file
    bool companionMissing = false; // the MTL file could not be read: faces took the default colour
    std::string companion;         // its name as the file gave it
};

// Why an import or an export was refused.
struct ExchangeError {
    enum class Kind {
        none,
        file,        // reading or writing a file failed: `fileError`, on `fileName`
        malformed,   // the file is no valid file of its format: `line` (0 for binary), `detail`
        notFinite,   // a coordinate is not finite once read as a float
        capacity,    // the file's counts do not fit in the room left
        tooLarge,    // the file is larger than any mesh of the capacity needs
        companion,   // a buffer the file needs is missing, not a file, or a web address
        unsupported, // what the file holds cannot be imported (`detail`)
    };
    Kind kind = Kind::none;
    SceneFileError fileError;
    std::string fileName;
    std::string detail;
    long line = 0;
    // For `capacity`: the file's counts (faces after splitting) and the room left.
    int fileVertices = 0;
    int fileFaces = 0;
    int roomVertices = 0;
    int roomFaces = 0;
};

// The reason in French, one sentence or two, for the line under the caller's text.
std::string exchangeErrorReason(const ExchangeError& error);
// What an import adapted, in French ("12 faces de plus de 8 sommets ont été découpées.");
// empty when nothing was.
std::string importReportText(const ImportReport& report);

// Imports a file image that is already in memory; `folder` is where its companion files
// (MTL, glTF buffers) are looked for, empty for none. The file's vertices are added after
// the scene's in file order and its faces after the scene's, with corners offset, normals
// computed and colours set (the default blue for a face without one). All or nothing:
// on a refusal the tables are exactly as they were. The selections are never touched.
// Returns true with `*report` filled, or false with `*error` filled.
bool importMeshBytes(std::string_view bytes, Format format, const std::string& folder, bool rawAxes,
                     ImportReport* report, ExchangeError* error);
// Reads `path` (a regular file only: anything else is refused without being read) and
// imports it as importMeshBytes does, companions looked for beside it.
bool importMeshFile(const std::string& path, Format format, bool rawAxes, ImportReport* report,
                    ExchangeError* error);

// Writes the whole scene (positions, faces, colours; hidden flags and selections are not
// exported) to `path` in `format`, through a temporary file and a rename as saving does; the
// OBJ format also writes the MTL file beside it (same name, extension .mtl), replacing one
// of that name. Format::kvl saves the scene file. Returns true, or false with `*error`
// filled and `path` as it was.
bool exportMeshFile(const std::string& path, Format format, bool rawAxes, ExchangeError* error);

// The name of the MTL file written beside an OBJ file: `objPath` with its extension
// replaced by ".mtl" (added when it has none).
std::string materialPathFor(const std::string& objPath);

} // namespace exchange
