// The mesh on its way between a file and the tables, shared by the formats' readers and
// writers. Readers fill a FileMesh in the file's own axes and corner order; writers take an
// ExportMesh already in the file's axes and corner order.
#pragma once

#include "exchange/exchange.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace exchange {

// No mesh of the capacity needs a larger file in any format; a larger one is refused before
// anything is read from it.
constexpr std::uint64_t MaxInputBytes = 64ull << 20;

// A face colour packed as 0xRRGGBB, or NoColour.
constexpr std::int32_t NoColour = -1;
constexpr std::int32_t packColour(int r, int g, int b) {
    return (r << 16) | (g << 8) | b;
}
// round(c * 255) clamped to 0..255, for colours a file gives from 0 to 1 (NaN gives 0).
int unitColour(double c);

// What a reader found. Corners name file vertices from 0; a corner that names no vertex is
// -1 (or an index past the end, found out once every vertex is known). Storage is bounded:
// past a few times the capacity the reader only counts, since such a file is refused.
class FileMesh {
public:
    std::vector<float> positions; // x, y, z of each stored vertex
    std::vector<std::int32_t> corners;
    std::vector<std::uint32_t> faceEnds; // one past each stored face's last corner
    std::vector<std::int32_t> faceColours;
    std::int64_t vertexCount = 0; // every vertex of the file, stored or only counted
    std::int64_t extraFaces = 0;  // faces of 3 or more corners counted but not stored
    ImportReport notes;           // what the reader adapted (a missing MTL file)

    void addVertex(float x, float y, float z);
    // A face is its corners added one by one, then closed with its colour.
    void addCorner(std::int64_t index);
    void endFace(std::int32_t colour);
    // Drops the corners added since the last endFace.
    void dropFace();
    std::size_t faceCount() const { return faceEnds.size(); }

private:
    bool storing() const;
    std::size_t openFaceStart() const { return faceEnds.empty() ? 0 : faceEnds.back(); }
    std::int64_t openCorners = 0;
};

// The scene as a writer takes it.
struct ExportMesh {
    std::vector<float> positions; // x, y, z of each vertex
    std::vector<std::int32_t> corners;
    std::vector<std::uint32_t> faceEnds;
    std::vector<std::int32_t> faceColours; // packed, never NoColour
    std::size_t vertexCount() const { return positions.size() / 3; }
    std::size_t faceCount() const { return faceEnds.size(); }
    std::span<const std::int32_t> face(std::size_t f) const {
        const std::uint32_t start = f == 0 ? 0 : faceEnds[f - 1];
        return std::span<const std::int32_t>(corners).subspan(start, faceEnds[f] - start);
    }
    std::size_t triangleCount() const;
};

// Text numbers, locale-free. A float is read as the nearest float to the decimal written,
// so that a shortest representation comes back bit-exact; a value too large for a float
// (1e39) or an infinity or NaN sets `notFinite`, a value too small becomes 0 or subnormal.
// Each returns false when the text is no number at all.
bool parseFloat(std::string_view word, float& value, bool& notFinite);
bool parseDouble(std::string_view word, double& value);
bool parseInteger(std::string_view word, std::int64_t& value);
// Shortest text that reads back as the same float.
void appendFloat(std::string& out, float value);
void appendInteger(std::string& out, std::int64_t value);

// Splits text into lines and blank-separated words, counting lines from 1.
class LineReader {
public:
    explicit LineReader(std::string_view inText) : text(inText) {}
    // The next line without its end ('\n', "\r\n" or '\r'), or false at the end.
    bool next(std::string_view& line);
    long lineNumber() const { return number; }
    // What follows the last line given; past the end of a text without a final line end,
    // nothing.
    std::string_view rest() const {
        return position < text.size() ? text.substr(position) : std::string_view();
    }

private:
    std::string_view text;
    std::size_t position = 0;
    long number = 0;
};
// The next blank-separated word of `line` (consumed from it), or an empty view.
std::string_view nextWord(std::string_view& line);

// The contents of a companion file `name` beside `folder`, read when it is a regular file
// of at most MaxInputBytes; a web address is never opened, and with an empty `folder`
// (bytes given without a place) nothing is read. False with the reason otherwise.
bool readCompanion(const std::string& folder, std::string_view name, std::string& contents,
                   ExchangeError& error);
// The same for the file `path` itself.
bool readWholeFile(const std::string& path, std::string& contents, ExchangeError& error);

// A malformed-file refusal at `line` (0 for a binary position), with `detail` in French.
bool malformed(ExchangeError& error, long line, std::string detail);
bool notFinite(ExchangeError& error, long line);

// The readers: fill `mesh` from `bytes` or give the reason.
bool readObj(std::string_view bytes, const std::string& folder, FileMesh& mesh,
             ExchangeError& error);
bool readPly(std::string_view bytes, FileMesh& mesh, ExchangeError& error);
bool readOff(std::string_view bytes, FileMesh& mesh, ExchangeError& error);
bool readStl(std::string_view bytes, FileMesh& mesh, ExchangeError& error);
bool readGltf(std::string_view bytes, bool binary, const std::string& folder, FileMesh& mesh,
              ExchangeError& error);

// The writers: the file's bytes.
std::string writeObj(const ExportMesh& mesh, std::string_view materialName, std::string& materials);
std::string writePly(const ExportMesh& mesh, bool ascii);
std::string writeOff(const ExportMesh& mesh);
std::string writeStl(const ExportMesh& mesh, bool ascii);
std::string writeGltf(const ExportMesh& mesh, bool binary);

} // namespace exchange
