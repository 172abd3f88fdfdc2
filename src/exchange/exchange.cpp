/*
 * Carries meshes between files and the program's vertex and face tables, and words the outcome in
 * French. On import, a reader for the format fills a FileMesh, which is then checked and counted
 * in full before the first vertex or face is appended; that order is what makes an import all or
 * nothing. On export, the scene is first copied into an ExportMesh, a writer turns that into bytes
 * in memory, and only then is a file replaced. The program's own format takes no part in this:
 * import refuses it and export hands it to the scene file writer. The change of handedness happens
 * while copying to or from the tables, so readers and writers do not deal with it.
 */
#include "exchange/exchange.h"

#include "exchange/mesh.h"
#include "scene/holders.h"
#include "scene/model.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <memory>

namespace exchange {

namespace {

struct FormatName {
    Format format;
    std::string_view name;
};
// The one list behind both formatNamed and formatName, so the two stay inverses of each other as
// long as each format has one row.
constexpr std::array FormatNames{
    FormatName{Format::kvl, "kvl"},
    FormatName{Format::obj, "obj"},
    FormatName{Format::ply, "ply"},
    FormatName{Format::plyAscii, "ply-ascii"},
    FormatName{Format::off, "off"},
    FormatName{Format::stl, "stl"},
    FormatName{Format::stlAscii, "stl-ascii"},
    FormatName{Format::gltf, "gltf"},
    FormatName{Format::glb, "glb"},
};

// Folds only A to Z, whatever the locale. The sizes are compared first because std::equal reads as
// many characters from `b` as `a` has.
bool equalFolded(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c; };
               return lower(x) == lower(y);
           });
}

// The face colour the editor gives a new face.
constexpr std::int32_t DefaultColour = packColour(0, 0, 255);

// Keeps the final slash, since readCompanion simply appends the name: "meshes/cube.obj" gives
// "meshes/".
std::string folderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    // A bare name lies in the current folder; an empty folder would mean "none".
    return slash == std::string::npos ? std::string("./") : path.substr(0, slash + 1);
}

// The faces of at most 8 corners that a file face of `n` corners becomes.
std::int64_t piecesOf(std::int64_t n) {
    // Each piece covers up to 6 triangles of the fan, so this is n - 2 divided by 6, rounded up: 8
    // corners give 1, 9 give 2, 14 give 2 and 15 give 3. It must agree with the splitting loop in
    // addToTables, because the room is checked with this number.
    return n < 3 ? 0 : (n - 2 + 5) / 6;
}

} // namespace

std::optional<Format> formatNamed(std::string_view name) {
    for (const FormatName& entry : FormatNames)
        if (equalFolded(entry.name, name))
            return entry.format;
    return std::nullopt;
}

std::string_view formatName(Format format) {
    for (const FormatName& entry : FormatNames)
        if (entry.format == format)
            return entry.name;
    // Reached only when a Format value has no row in FormatNames.
    assert(false && "every format has a name");
    return {};
}

// Looks for the dot in the last path component only, so "v1.2/cube" has no extension.
std::optional<Format> formatOfPath(std::string_view path) {
    const std::size_t slash = path.rfind('/');
    const std::string_view base = slash == std::string_view::npos ? path : path.substr(slash + 1);
    const std::size_t dot = base.rfind('.');
    if (dot == std::string_view::npos)
        return std::nullopt;
    const std::string_view extension = base.substr(dot + 1);
    // These two are names for formatNamed but not file extensions, so they are turned away before
    // the lookup.
    if (equalFolded(extension, "ply-ascii") || equalFolded(extension, "stl-ascii"))
        return std::nullopt;
    return formatNamed(extension);
}

bool holdsTrianglesOnly(Format format) {
    return format == Format::stl || format == Format::stlAscii || format == Format::gltf ||
           format == Format::glb;
}

// A dot counts only after the first character of the last component. "v1.2/cube" becomes
// "v1.2/cube.mtl", and "dir/.obj" becomes "dir/.obj.mtl".
std::string materialPathFor(const std::string& objPath) {
    const std::size_t slash = objPath.rfind('/');
    const std::size_t dot = objPath.rfind('.');
    const bool hasExtension =
        dot != std::string::npos && (slash == std::string::npos || dot > slash + 1);
    return (hasExtension ? objPath.substr(0, dot) : objPath) + ".mtl";
}

namespace {

// The text and binary kinds of PLY and STL share a reader that is not told which was named; only
// the glTF reader is. The program's own format leaves the switch and is refused with the detail
// that exchangeErrorReason looks for.
bool readFormat(std::string_view bytes, Format format, const std::string& folder, FileMesh& mesh,
                ExchangeError& error) {
    switch (format) {
    case Format::obj:
        return readObj(bytes, folder, mesh, error);
    case Format::ply:
    case Format::plyAscii:
        return readPly(bytes, mesh, error);
    case Format::off:
        return readOff(bytes, mesh, error);
    case Format::stl:
    case Format::stlAscii:
        return readStl(bytes, mesh, error);
    case Format::gltf:
    case Format::glb:
        return readGltf(bytes, format == Format::glb, folder, mesh, error);
    case Format::kvl:
        break;
    }
    error.kind = ExchangeError::Kind::unsupported;
    error.detail = "kvl";
    return false;
}

// Adds what a reader found to the tables, or refuses with nothing changed.
bool addToTables(const FileMesh& mesh, bool rawAxes, ImportReport& report, ExchangeError& error) {
    report.skippedFaces = 0;
    report.splitFaces = 0;
    // This pass only validates and counts, leaving the tables alone. It starts from the faces that
    // FileMesh counted without storing, so they weigh in the capacity check too.
    std::int64_t pieces = mesh.extraFaces;
    std::vector<bool> kept(mesh.faceCount());
    for (std::size_t f = 0; f < mesh.faceCount(); ++f) {
        // faceEnds holds where each face stops in `corners`, so a face starts where the previous
        // one ended.
        const std::uint32_t start = f == 0 ? 0 : mesh.faceEnds[f - 1];
        const std::uint32_t count = mesh.faceEnds[f] - start;
        bool valid = count >= 3;
        for (std::uint32_t c = start; valid && c < mesh.faceEnds[f]; ++c)
            valid = mesh.corners[c] >= 0 && mesh.corners[c] < mesh.vertexCount;
        kept[f] = valid;
        if (!valid) {
            ++report.skippedFaces;
            continue;
        }
        pieces += piecesOf(count);
        if (count > MaxFaceVertices)
            ++report.splitFaces;
    }
    const int roomVertices = MaxVertices - VertexTable.count;
    const int roomFaces = MaxFaces - FaceTable.count;
    // The last point of refusal: everything below changes the tables. The comparison uses the
    // 64-bit counts, which are cut down to int only for the message.
    if (mesh.vertexCount > roomVertices || pieces > roomFaces) {
        error.kind = ExchangeError::Kind::capacity;
        const auto clampInt = [](std::int64_t v) {
            return static_cast<int>(std::min<std::int64_t>(v, 2147483647));
        };
        error.fileVertices = clampInt(mesh.vertexCount);
        error.fileFaces = clampInt(pieces);
        error.roomVertices = roomVertices;
        error.roomFaces = roomFaces;
        return false;
    }

    // Must be taken before the vertices are appended, as it shifts the file's indices: with 100
    // vertices in the table, the file's vertex 3 becomes 103.
    const int base = VertexTable.count;
    const std::size_t vertices = mesh.positions.size() / 3;
    for (std::size_t v = 0; v < vertices; ++v) {
        const float z = mesh.positions[3 * v + 2];
        // The call stands outside the assert, so that a build without asserts still appends the
        // vertex.
        const int added =
            appendVertex(mesh.positions[3 * v], mesh.positions[3 * v + 1], rawAxes ? z : -z);
        assert(added == 1 && "readers give finite positions and the room was checked");
        (void)added;
    }
    MeshHolder& holder = sceneMeshHolder();
    std::array<int, MaxFaceVertices> piece{};
    for (std::size_t f = 0; f < mesh.faceCount(); ++f) {
        if (!kept[f])
            continue;
        const std::uint32_t start = f == 0 ? 0 : mesh.faceEnds[f - 1];
        const std::uint32_t count = mesh.faceEnds[f] - start;
        const std::int32_t colour =
            mesh.faceColours[f] == NoColour ? DefaultColour : mesh.faceColours[f];
        // A fan around the first corner in the file's order: 8 corners, then 7 more
        // corners for each further piece (each piece repeats corner 0 and the last corner
        // of the previous piece).
        for (std::uint32_t next = 1; next + 1 < count;) {
            // With 20 corners the pieces are 0,1..7, then 0,7..13, then 0,13..19, three as
            // piecesOf(20) says. With 9 they are 0..7 and the triangle 0,7,8. The loop condition
            // leaves at least two corners after corner 0, so no piece has fewer than 3.
            std::size_t size = 0;
            piece[size++] = mesh.corners[start];
            const std::uint32_t last =
                std::min<std::uint32_t>(count - 1, next + MaxFaceVertices - 2);
            for (std::uint32_t c = next; c <= last; ++c)
                piece[size++] = mesh.corners[start + c];
            next = last;
            // Negating z mirrors the mesh and turns each face over; reversing the corners turns it
            // back. It is done per piece, after the split, so a face is cut at the same corners
            // with or without rawAxes.
            if (!rawAxes)
                std::reverse(piece.begin(), piece.begin() + static_cast<std::ptrdiff_t>(size));
            Face& face = FaceTable.append();
            face.attach(holder);
            std::array<Vertex*, MaxFaceVertices> corners{};
            for (std::size_t c = 0; c < size; ++c)
                corners[c] = &VertexTable[base + piece[c]];
            face.addCornersWithNormal(std::span(corners).first(size));
            face.setColour((colour >> 16) & 0xFF, (colour >> 8) & 0xFF, colour & 0xFF);
            ++report.faces;
        }
    }
    report.vertices = static_cast<int>(vertices);
    return true;
}

} // namespace

// Both pointers may be null. The reader's own notes, such as a missing material file, are the
// start of the report, and addToTables adds its counts. `*report` is written only on success, so a
// refused import leaves it as it was.
bool importMeshBytes(std::string_view bytes, Format format, const std::string& folder, bool rawAxes,
                     ImportReport* report, ExchangeError* error) {
    ExchangeError ignored;
    ExchangeError& failure = error != nullptr ? *error : ignored;
    // Clears what an earlier call left, so an error structure can be reused.
    failure = ExchangeError{};
    FileMesh mesh;
    if (!readFormat(bytes, format, folder, mesh, failure))
        return false;
    ImportReport done = mesh.notes;
    if (!addToTables(mesh, rawAxes, done, failure))
        return false;
    if (report != nullptr)
        *report = done;
    return true;
}

// Reads the whole file first, then leaves the rest to importMeshBytes, which clears and fills the
// same `error` again.
bool importMeshFile(const std::string& path, Format format, bool rawAxes, ImportReport* report,
                    ExchangeError* error) {
    ExchangeError ignored;
    ExchangeError& failure = error != nullptr ? *error : ignored;
    failure = ExchangeError{};
    std::string bytes;
    if (!readWholeFile(path, bytes, failure))
        return false;
    return importMeshBytes(bytes, format, folderOf(path), rawAxes, report, error);
}

namespace {

// Positions are copied in table order and corners as tableIndex values, so the two match only
// while each vertex's tableIndex equals its position in VertexTable.
ExportMesh gatherScene(bool rawAxes) {
    ExportMesh mesh;
    mesh.positions.reserve(3 * static_cast<std::size_t>(VertexTable.count));
    for (int i = 0; i < VertexTable.count; ++i) {
        const Vertex& v = VertexTable[i];
        mesh.positions.push_back(v.x);
        mesh.positions.push_back(v.y);
        mesh.positions.push_back(rawAxes ? v.z : -v.z);
    }
    mesh.faceEnds.reserve(static_cast<std::size_t>(FaceTable.count));
    for (int i = 0; i < FaceTable.count; ++i) {
        const Face& face = FaceTable[i];
        const std::size_t start = mesh.corners.size();
        for (int c = 0; c < face.vertexCount; ++c)
            mesh.corners.push_back(face.vertices[static_cast<std::size_t>(c)]->tableIndex);
        // Undoes the import's reversal. Only the corners added since `start` are turned, leaving
        // earlier faces alone.
        if (!rawAxes)
            std::reverse(mesh.corners.begin() + static_cast<std::ptrdiff_t>(start),
                         mesh.corners.end());
        mesh.faceEnds.push_back(static_cast<std::uint32_t>(mesh.corners.size()));
        mesh.faceColours.push_back(packColour(
            sceneColourByte(face.red), sceneColourByte(face.green), sceneColourByte(face.blue)));
    }
    return mesh;
}

// A view, not a copy: `text` must outlive the span.
std::span<const std::uint8_t> asBytes(const std::string& text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

bool writeReplacing(const std::string& path, const std::string& bytes, ExchangeError& error) {
    if (writeFileReplacing(path.c_str(), asBytes(bytes), &error.fileError) == 1)
        return true;
    error.kind = ExchangeError::Kind::file;
    error.fileName = path;
    return false;
}

std::string baseName(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

} // namespace

// Nothing is written until all the bytes of the mesh exist in memory. The scene file branch
// returns before that and takes no account of rawAxes.
bool exportMeshFile(const std::string& path, Format format, bool rawAxes, ExchangeError* error) {
    ExchangeError ignored;
    ExchangeError& failure = error != nullptr ? *error : ignored;
    failure = ExchangeError{};
    if (format == Format::kvl) {
        if (writeSceneFile(path.c_str(), &failure.fileError) == 1)
            return true;
        failure.kind = ExchangeError::Kind::file;
        failure.fileName = path;
        return false;
    }
    const ExportMesh mesh = gatherScene(rawAxes);
    std::string bytes;
    switch (format) {
    case Format::obj: {
        const std::string materialPath = materialPathFor(path);
        std::string materials;
        bytes = writeObj(mesh, baseName(materialPath), materials);
        // The material file goes first, so a failure here stops the export before an OBJ file
        // naming it is written. If the OBJ file then fails, the material file has already been
        // replaced.
        if (!writeReplacing(materialPath, materials, failure))
            return false;
        break;
    }
    case Format::ply:
    case Format::plyAscii:
        bytes = writePly(mesh, format == Format::plyAscii);
        break;
    case Format::off:
        bytes = writeOff(mesh);
        break;
    case Format::stl:
    case Format::stlAscii:
        bytes = writeStl(mesh, format == Format::stlAscii);
        break;
    case Format::gltf:
    case Format::glb:
        bytes = writeGltf(mesh, format == Format::glb);
        break;
    // Handled before the switch; this case only keeps the list of formats complete.
    case Format::kvl:
        break;
    }
    return writeReplacing(path, bytes, failure);
}

std::string exchangeErrorReason(const ExchangeError& error) {
    using Kind = ExchangeError::Kind;
    const std::string where = error.line > 0 ? " (ligne " + std::to_string(error.line) + ")" : "";
    switch (error.kind) {
    case Kind::none:
        return "";
    case Kind::file:
        return sceneFileErrorReason(error.fileError);
    case Kind::malformed:
        return "Le fichier est mal formé" + where + " : " + error.detail + ".";
    case Kind::notFinite:
        return "Une coordonnée du fichier n'est pas un nombre fini en simple précision" + where +
               ".";
    case Kind::capacity:
        return "Le fichier contient " + std::to_string(error.fileVertices) + " sommets et " +
               std::to_string(error.fileFaces) + " faces ; il reste de la place pour " +
               std::to_string(error.roomVertices) + " sommets et " +
               std::to_string(error.roomFaces) + " faces. Rien n'a été importé.";
    case Kind::tooLarge:
        return "Le fichier est trop grand (plus de 64 Mo).";
    case Kind::companion:
        // The address was refused without an attempt to read it, so there is no system reason to
        // quote.
        if (error.detail == "web")
            return "Le fichier demande « " + error.fileName +
                   " », une adresse web : elle n'est pas lue.";
        return "Le fichier « " + error.fileName +
               " » dont il a besoin est illisible : " + sceneFileErrorReason(error.fileError);
    case Kind::unsupported:
        if (error.detail == "kvl")
            return "Ce format s'ouvre avec « Charger... ».";
        return "Le fichier contient ce qui ne s'importe pas : " + error.detail + ".";
    }
    return "";
}

std::string importReportText(const ImportReport& report) {
    std::string text;
    if (report.splitFaces > 0)
        text += std::to_string(report.splitFaces) +
                " face(s) de plus de 8 sommets ont été découpées.\n";
    if (report.skippedFaces > 0)
        text += std::to_string(report.skippedFaces) +
                " face(s) de moins de 3 sommets ou nommant un sommet absent ont été ignorées.\n";
    if (report.companionMissing)
        text += "Le fichier de matériaux « " + report.companion +
                " » est illisible : les faces ont la couleur par défaut.\n";
    // Each sentence above ends in a newline, so dropping the last one leaves lines with nothing
    // trailing. The test is needed because pop_back on an empty string is undefined.
    if (!text.empty())
        text.pop_back();
    return text;
}

} // namespace exchange
