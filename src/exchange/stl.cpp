// STL, binary and text: triangles only. Corners at exactly equal positions become one
// vertex, in order of first appearance.
#include "exchange/mesh.h"

#include <bit>
#include <cmath>
#include <cstring>
#include <unordered_map>

namespace exchange {

namespace {

// The first 80 bytes are free text and bytes 80 to 83 hold the triangle count, so the first
// triangle starts at offset 84.
constexpr std::size_t BinaryHeaderSize = 84;
// A 12-byte normal, three corners of 12 bytes and 2 trailing bytes: 12 + 36 + 2 = 50.
constexpr std::size_t TriangleSize = 50;

struct Position {
    float x, y, z;
    bool operator==(const Position& other) const {
        return x == other.x && y == other.y && z == other.z;
    }
};

struct PositionHash {
    std::size_t operator()(const Position& p) const {
        // 0 and -0 are equal positions, so they must hash alike.
        const auto bits = [](float v) { return std::bit_cast<std::uint32_t>(v == 0 ? 0.0f : v); };
        // Multiplying before each xor makes the order of x, y and z count. The final shift folds
        // high bits into the low ones.
        std::uint64_t h = bits(p.x);
        h = h * 0x9E3779B97F4A7C15ull ^ bits(p.y);
        h = h * 0x9E3779B97F4A7C15ull ^ bits(p.z);
        return static_cast<std::size_t>(h ^ (h >> 29));
    }
};

// Turns positions into vertex indices for one mesh, which must outlive it. The table starts empty,
// so corners are matched only against those passed to the same Welder.
class Welder {
public:
    explicit Welder(FileMesh& inMesh) : mesh(inMesh) {}
    void corner(const Position& p) {
        // One lookup serves both cases: the count is read before addVertex, so it is the new
        // vertex's index, and a known position keeps its stored one. Corners A, B, A on an empty
        // mesh give 0, 1, 0.
        const auto [entry, added] = indices.try_emplace(p, mesh.vertexCount);
        if (added)
            mesh.addVertex(p.x, p.y, p.z);
        mesh.addCorner(entry->second);
    }

private:
    FileMesh& mesh;
    std::unordered_map<Position, std::int64_t, PositionHash> indices;
};

// Assembles the value low byte first, whatever the machine's byte order or the alignment: 00 00 80
// 3F gives 0x3F800000, which is 1.0f. Callers must ensure that four bytes exist from `at`.
float floatAt(std::string_view bytes, std::size_t at) {
    std::uint32_t bits = 0;
    for (std::size_t i = 0; i < 4; ++i)
        bits |= static_cast<std::uint32_t>(static_cast<std::uint8_t>(bytes[at + i])) << (8 * i);
    return std::bit_cast<float>(bits);
}

bool readBinary(std::string_view bytes, FileMesh& mesh, ExchangeError& error) {
    if (bytes.size() < BinaryHeaderSize)
        return malformed(error, 0, "le fichier est tronqué");
    std::uint32_t count = 0;
    for (std::size_t i = 0; i < 4; ++i)
        count |= static_cast<std::uint32_t>(static_cast<std::uint8_t>(bytes[80 + i])) << (8 * i);
    // Dividing the room left avoids a product that could overflow. In 190 bytes there is room for
    // (190 - 84) / 50 = 2 triangles: a count of 3 is refused, while 2 leaves 6 bytes ignored.
    if (count > (bytes.size() - BinaryHeaderSize) / TriangleSize)
        return malformed(error, 0, "le fichier annonce plus de triangles qu'il n'en contient");
    Welder welder(mesh);
    for (std::uint32_t t = 0; t < count; ++t) {
        // The extra 12 skips the stored normal, which is not used. For t = 1 the corners start at
        // 146, 158 and 170.
        const std::size_t at = BinaryHeaderSize + t * TriangleSize + 12;
        for (std::size_t c = 0; c < 3; ++c) {
            const Position p{floatAt(bytes, at + 12 * c), floatAt(bytes, at + 12 * c + 4),
                             floatAt(bytes, at + 12 * c + 8)};
            if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z))
                return notFinite(error, 0);
            welder.corner(p);
        }
        mesh.endFace(NoColour);
    }
    return true;
}

bool readText(std::string_view bytes, FileMesh& mesh, ExchangeError& error) {
    Welder welder(mesh);
    LineReader lines(bytes);
    std::string_view line;
    // True between outer and endloop: it makes a stray vertex or endloop an error and reveals a
    // loop still open when the text ends.
    bool inLoop = false;
    while (lines.next(line)) {
        const std::string_view keyword = nextWord(line);
        if (keyword == "outer") {
            inLoop = true;
        } else if (keyword == "vertex") {
            if (!inLoop)
                return malformed(error, lines.lineNumber(), "un sommet hors d'une boucle");
            Position p{};
            bool infinite = false;
            // Each nextWord takes a word off the line and || stops at the first failure, so x, y
            // and z are read in order. The corner reaches the welder only once all three have
            // passed.
            if (!parseFloat(nextWord(line), p.x, infinite) ||
                !parseFloat(nextWord(line), p.y, infinite) ||
                !parseFloat(nextWord(line), p.z, infinite)) {
                mesh.dropFace();
                return malformed(error, lines.lineNumber(), "un sommet n'a pas trois nombres");
            }
            if (infinite) {
                mesh.dropFace();
                return notFinite(error, lines.lineNumber());
            }
            welder.corner(p);
        } else if (keyword == "endloop") {
            if (!inLoop)
                return malformed(error, lines.lineNumber(), "« endloop » sans « outer loop »");
            inLoop = false;
            mesh.endFace(NoColour);
        }
        // solid, facet normal, endfacet and endsolid carry nothing the model keeps.
    }
    if (inLoop) {
        mesh.dropFace();
        return malformed(error, lines.lineNumber(), "le fichier est tronqué");
    }
    return true;
}

struct Normal {
    float x, y, z;
};

// The unit normal of a counter-clockwise triangle, 0 for a degenerate one.
Normal normalOf(const ExportMesh& mesh, std::int32_t a, std::int32_t b, std::int32_t c) {
    const auto p = [&mesh](std::int32_t v, int axis) {
        return static_cast<double>(
            mesh.positions[3 * static_cast<std::size_t>(v) + static_cast<std::size_t>(axis)]);
    };
    // Two edges from a and their cross product, in double: with edges of 1e10 the squared length
    // reaches 1e40, beyond float. Corners (0,0,0), (1,0,0), (0,1,0) give (0,0,1).
    const double ux = p(b, 0) - p(a, 0), uy = p(b, 1) - p(a, 1), uz = p(b, 2) - p(a, 2);
    const double vx = p(c, 0) - p(a, 0), vy = p(c, 1) - p(a, 1), vz = p(c, 2) - p(a, 2);
    const double nx = uy * vz - uz * vy, ny = uz * vx - ux * vz, nz = ux * vy - uy * vx;
    const double length = std::sqrt(nx * nx + ny * ny + nz * nz);
    // Written as a negation so that a NaN length also ends here, before the division.
    if (!(length > 0) || !std::isfinite(length))
        return {0, 0, 0};
    return {static_cast<float>(nx / length), static_cast<float>(ny / length),
            static_cast<float>(nz / length)};
}

void appendLittleFloat(std::string& out, float value) {
    const auto bits = std::bit_cast<std::uint32_t>(value);
    for (int i = 0; i < 4; ++i)
        out += static_cast<char>((bits >> (8 * i)) & 0xFF);
}

void appendTriple(std::string& out, float x, float y, float z) {
    appendFloat(out, x);
    out += ' ';
    appendFloat(out, y);
    out += ' ';
    appendFloat(out, z);
    out += '\n';
}

} // namespace

bool readStl(std::string_view bytes, FileMesh& mesh, ExchangeError& error) {
    // A binary file's size follows from its count; a text file starts with "solid" (as a few
    // binary headers do too, which the size tells apart).
    if (bytes.size() >= BinaryHeaderSize) {
        std::uint32_t count = 0;
        for (std::size_t i = 0; i < 4; ++i)
            count |= static_cast<std::uint32_t>(static_cast<std::uint8_t>(bytes[80 + i]))
                     << (8 * i);
        // Two triangles need exactly 184 bytes. In a text file, four spaces at bytes 80 to 83
        // would read as 538976288 triangles, near 27 GB, so ordinary text fails this test.
        if (BinaryHeaderSize + static_cast<std::uint64_t>(count) * TriangleSize == bytes.size())
            return readBinary(bytes, mesh, error);
    }
    std::string_view start = bytes.substr(0, 512);
    if (nextWord(start) == "solid")
        return readText(bytes, mesh, error);
    return readBinary(bytes, mesh, error);
}

std::string writeStl(const ExportMesh& mesh, bool ascii) {
    std::string out;
    // The binary header carries this number, so it must equal the triangles the fan below writes:
    // readStl compares it with the file size.
    const std::size_t triangles = mesh.triangleCount();
    if (ascii) {
        out = "solid kavrel\n";
    } else {
        // A binary header must not begin with "solid", or readers take it for text.
        out = "Kavrel binary STL";
        out.resize(80, ' ');
        for (int i = 0; i < 4; ++i)
            out += static_cast<char>((triangles >> (8 * i)) & 0xFF);
        out.reserve(out.size() + triangles * TriangleSize);
    }
    for (std::size_t f = 0; f < mesh.faceCount(); ++f) {
        const auto corners = mesh.face(f);
        // Splits a face into a fan around its first corner: four corners give (0, 1, 2) and (0, 2,
        // 3). Adding to k instead of subtracting from the unsigned size lets a face of fewer than
        // three corners yield nothing.
        for (std::size_t k = 1; k + 1 < corners.size(); ++k) {
            const std::int32_t triangle[3] = {corners[0], corners[k], corners[k + 1]};
            const Normal n = normalOf(mesh, triangle[0], triangle[1], triangle[2]);
            if (ascii) {
                out += "facet normal ";
                appendTriple(out, n.x, n.y, n.z);
                out += "outer loop\n";
            } else {
                appendLittleFloat(out, n.x);
                appendLittleFloat(out, n.y);
                appendLittleFloat(out, n.z);
            }
            for (const std::int32_t v : triangle) {
                const float* p = &mesh.positions[3 * static_cast<std::size_t>(v)];
                if (ascii) {
                    out += "vertex ";
                    appendTriple(out, p[0], p[1], p[2]);
                } else {
                    appendLittleFloat(out, p[0]);
                    appendLittleFloat(out, p[1]);
                    appendLittleFloat(out, p[2]);
                }
            }
            if (ascii)
                out += "endloop\nendfacet\n";
            else
                out.append(2, '\0');
        }
    }
    if (ascii)
        out += "endsolid kavrel\n";
    return out;
}

} // namespace exchange
