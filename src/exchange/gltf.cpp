// glTF 2.0, text (.gltf) and binary (.glb): triangles only.
//
// Import takes every triangle primitive (triangles, strips and fans) of the default scene,
// each node's transform applied. The vertices of a primitive's POSITION accessor are added
// once for each node that shows them, however many of its primitives share them, so that a
// file written here comes back with its vertices and faces in the same order. A primitive's
// colour is its material's base colour factor; a primitive without a material has none.
//
// Every count (chunk sizes, accessor elements, buffer views) is checked against the bytes
// that are there before anything is read from them, and everything is read at most once
// however often the file refers to it, so that any file is done with in time linear in its
// size.
#include "exchange/json.h"
#include "exchange/mesh.h"

#include "platform/file.h"
#include "scene/model.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>
#include <unordered_map>

namespace exchange {

namespace {

using json::Kind;
using json::Ref;

// A .glb keeps its words little-endian, so these constants are the four characters read backwards:
// 'g' is 0x67 and ends up in the lowest byte. They compare directly with what littleWord returns,
// and appendLittle writes them back in the right order.
constexpr std::uint32_t GlbMagic = 0x46546C67;      // "glTF"
constexpr std::uint32_t JsonChunkType = 0x4E4F534A; // "JSON"
constexpr std::uint32_t BinChunkType = 0x004E4942;  // "BIN\0"
constexpr std::size_t GlbHeaderSize = 12;
constexpr std::size_t ChunkHeaderSize = 8;

constexpr int FloatComponent = 5126;
constexpr int UnsignedByteComponent = 5121;
constexpr int UnsignedShortComponent = 5123;
constexpr int UnsignedIntComponent = 5125;

// The modes that hold faces, as numbered in a primitive's "mode". A primitive that names none is a
// plain triangle list; loadMesh passes over the other modes without an error.
constexpr int TrianglesMode = 4;
constexpr int StripMode = 5;
constexpr int FanMode = 6;

// Past these the file can only be refused for the capacity: its primitives are then counted,
// not read (as FileMesh stops storing faces).
constexpr std::int64_t TriangleReadLimit = 4 * static_cast<std::int64_t>(MaxFaces);
// Deeper node hierarchies than any model has are refused, which bounds the walk's stack.
constexpr std::size_t MaxNodeDepth = 1024;
// More elements than any buffer of the largest input holds: an accessor without a buffer
// view (all zeros) may still declare them, and is refused past this, so that counts added
// over many primitives and nodes stay far from overflowing (they saturate at CountCeiling).
constexpr std::int64_t MaxAccessorCount = std::int64_t{1} << 32;
constexpr std::int64_t CountCeiling = std::int64_t{1} << 61;

// Saturating sum for counts that are not negative. Both operands are clamped before they are
// added, so the largest intermediate value is 2^61 + 2^61 = 2^62, which fits in 64 signed bits.
// Once a total reaches CountCeiling it stays there, and comparisons against the limits keep their
// meaning.
std::int64_t plus(std::int64_t a, std::int64_t b) {
    return std::min(std::min(a, CountCeiling) + std::min(b, CountCeiling), CountCeiling);
}

// Reads four bytes as a little-endian word whatever the machine's own order or alignment. The
// caller must have checked that at + 4 does not pass the end. The inner cast to uint8_t matters:
// where char is signed, a byte such as 0x80 would otherwise be sign-extended and set the upper
// bits of the result.
std::uint32_t littleWord(std::string_view bytes, std::size_t at) {
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < 4; ++i)
        value |= static_cast<std::uint32_t>(static_cast<std::uint8_t>(bytes[at + i])) << (8 * i);
    return value;
}

// A 4x4 matrix, column-major as glTF writes it.
using Matrix = std::array<double, 16>;
constexpr Matrix Identity = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

// The product a * b, which applies b first and then a. Element (row, column) lies at column * 4 +
// row, so the walk calls this with the parent's world matrix on the left and the node's own matrix
// on the right; swapping them would apply the parent's transform first.
Matrix multiply(const Matrix& a, const Matrix& b) {
    Matrix m{};
    for (int column = 0; column < 4; ++column)
        for (int row = 0; row < 4; ++row) {
            double sum = 0;
            for (int k = 0; k < 4; ++k)
                sum += a[static_cast<std::size_t>(k * 4 + row)] *
                       b[static_cast<std::size_t>(column * 4 + k)];
            m[static_cast<std::size_t>(column * 4 + row)] = sum;
        }
    return m;
}

// Determinant of the upper-left 3x3 part, the translation left out. Only its sign is used: a scale
// of (-1, 1, 1) gives -1 and mirrors, while (-1, -1, 1) gives 1 and is merely a half turn. A
// flattening transform gives 0 and counts as not mirrored.
double linearDeterminant(const Matrix& m) {
    return m[0] * (m[5] * m[10] - m[9] * m[6]) - m[4] * (m[1] * m[10] - m[9] * m[2]) +
           m[8] * (m[1] * m[6] - m[5] * m[2]);
}

// A checked accessor, ready for reading. Once loadAccessor has built one, element k can be read at
// k * stride in elements for each k below count without a further bounds check. With zeros set,
// elements is empty and stride is 0, so readers must test that flag first.
struct Accessor {
    std::int64_t count = 0;
    int componentType = 0;
    int componentSize = 0;
    bool zeros = false;        // no buffer view: every element is zero
    // Points into the binary chunk or into a string held by Reader::bufferData and owns nothing,
    // so it is valid only as long as those bytes stay where they are.
    std::string_view elements; // from the first element's first byte
    std::size_t stride = 0;
};

// What addMesh needs of one primitive. Accessors are kept by index, not by pointer, and are looked
// up again in the cache when the primitive is added. The value of indices means something only
// when indexed is set; otherwise the corners are the positions in order.
struct Primitive {
    std::uint32_t positions = 0; // accessor of its POSITION
    bool indexed = false;
    std::uint32_t indices = 0;
    int mode = TrianglesMode;
    std::int32_t colour = NoColour;
    std::int64_t triangles = 0;
};

// A mesh resolved once and then added for each node that shows it. The two totals are worked out
// ahead so that addMesh can decide, before it stores anything, whether the whole mesh still fits.
struct MeshInfo {
    std::vector<Primitive> primitives; // those holding at least one triangle
    std::int64_t vertices = 0;         // of its distinct POSITION accessors
    std::int64_t triangles = 0;
};

// A node of the walk whose children are still to be seen.
struct Level {
    Ref nextChild = 0;
    Ref childrenEnd = 0;
    Matrix world = Identity;
    // True while this node and its ancestors all have identity transforms. It is carried beside
    // the matrix so that addVertices can copy positions bit for bit instead of passing them
    // through arithmetic.
    bool identity = true;
};

// Turns a parsed document into a FileMesh. Data is resolved on demand: read walks the nodes,
// loadMesh resolves the mesh of each, and that pulls in accessors, then views, then buffers, each
// kept in a cache under its index. addMesh then writes vertices and faces. Failures fill in error
// and come back as false through the callers. The document, the folder and the binary bytes are
// held by reference or view and must outlive the reader, which is meant for one call of read.
class Reader {
public:
    Reader(const json::Document& inDocument, std::string_view inBin, bool inHasBin,
           const std::string& inFolder, bool inBinary, FileMesh& inMesh, ExchangeError& inError)
        : doc(inDocument), bin(inBin), hasBin(inHasBin), folder(inFolder), binary(inBinary),
          mesh(inMesh), error(inError) {}

    bool read();

private:
    const json::Document& doc;
    std::string_view bin;
    bool hasBin;
    const std::string& folder;
    bool binary;
    FileMesh& mesh;
    ExchangeError& error;

    // The elements of the top-level arrays, so that an index found in the file leads straight to
    // its value; the document itself is walked from one element to the next. topLevel fills them
    // before a reference is resolved.
    std::vector<Ref> buffers, bufferViews, accessors, materials, meshes, nodes, scenes;
    // Owns the bytes that bufferBytes, viewBytes and the accessors point into. An unordered_map
    // does not move its elements when it grows, so those views survive later insertions; changing
    // or erasing a string here would leave them dangling.
    std::unordered_map<std::uint32_t, std::string> bufferData; // decoded or read beside
    std::unordered_map<std::uint32_t, std::string_view> bufferBytes;
    std::unordered_map<std::uint32_t, std::string_view> viewBytes;
    // Filled together with viewBytes: an index present in one is present in the other, which
    // loadView relies on when it finds a view already loaded.
    std::unordered_map<std::uint32_t, std::size_t> viewStrides;
    // loadAccessor hands out pointers into this map, as loadMesh does into meshCache. They stay
    // valid while more entries are added, because insertion leaves existing elements where they
    // are. Entries must not be erased during the import.
    std::unordered_map<std::uint32_t, Accessor> accessorCache;
    std::unordered_map<std::uint32_t, std::int32_t> colourCache;
    std::unordered_map<std::uint32_t, MeshInfo> meshCache;
    // Sum of the sizes of the separate buffer files read so far. The limit is on the total, so
    // many files of moderate size are refused just as one large file is.
    std::uint64_t companionBytes = 0;

    // The 0 stands for no known line: references into the parsed document are not traced back to a
    // place in the text. The helper's result is passed on as the caller's own failure, which
    // allows the "condition || bad(...)" form used below.
    bool bad(std::string detail) { return malformed(error, 0, std::move(detail)); }
    bool unsupported(std::string detail) {
        error.kind = ExchangeError::Kind::unsupported;
        error.detail = std::move(detail);
        return false;
    }

    // Appends to out without clearing it, and checks only that the value is an array. The elements
    // are checked later, by object or reference, when something actually uses them, so a malformed
    // element that nothing refers to does not stop the import.
    bool elementsOf(Ref array, const char* name, std::vector<Ref>& out) {
        if (doc.kind(array) != Kind::array)
            return bad("« " + std::string(name) + " » n'est pas un tableau");
        for (Ref e = doc.first(array); e != doc.end(array); e = doc.next(e))
            out.push_back(e);
        return true;
    }

    bool object(Ref value, const char* what) {
        return doc.kind(value) == Kind::object ||
               bad("un élément de « " + std::string(what) + " » n'est pas un objet");
    }

    // A reference to an element of `table` (called `name`), checked.
    bool reference(Ref value, const std::vector<Ref>& table, const char* name,
                   std::uint32_t& index) {
        // The range test is made on the 64-bit value before it is narrowed, so a huge or negative
        // number cannot wrap round to a valid index. Callers then index the table without testing
        // again. With an empty table, even 0 is refused.
        std::int64_t n = 0;
        if (!doc.integer(value, n) || n < 0 || static_cast<std::uint64_t>(n) >= table.size())
            return bad("une référence à « " + std::string(name) + " » n'existe pas");
        index = static_cast<std::uint32_t>(n);
        return true;
    }

    // Zero is accepted. Callers start the mandatory lengths at -1, a value this can never deliver
    // on success, and so tell a missing member from one that is 0.
    bool size(Ref value, const char* what, std::int64_t& n) {
        return (doc.integer(value, n) && n >= 0) ||
               bad("« " + std::string(what) + " » n'est pas un entier positif");
    }

    bool numbers(Ref value, std::size_t count, const char* what, double* out) {
        std::size_t n = 0;
        if (doc.kind(value) == Kind::array)
            for (Ref e = doc.first(value); e != doc.end(value); e = doc.next(e)) {
                // The test n == count comes first, so an array that is too long is refused before
                // out[count] would be written. An array that is too short fails at the end
                // instead, and so does a value that is not an array, since n is then still 0. On
                // failure out may be partly filled.
                if (n == count || !doc.number(e, out[n]) || !std::isfinite(out[n]))
                    return bad("« " + std::string(what) + " » n'a pas " + std::to_string(count) +
                               " nombres finis");
                ++n;
            }
        return n == count || bad("« " + std::string(what) + " » n'a pas " + std::to_string(count) +
                                 " nombres finis");
    }

    bool topLevel();
    bool loadBuffer(std::uint32_t index, std::string_view& bytes);
    bool loadView(std::uint32_t index, std::string_view& bytes, std::size_t& stride);
    bool loadAccessor(std::uint32_t index, bool positions, const Accessor*& out);
    bool colourOf(std::uint32_t material, std::int32_t& colour);
    bool loadMesh(std::uint32_t index, const MeshInfo*& out);
    bool localMatrix(Ref node, Matrix& local, bool& identity);
    bool addMesh(const MeshInfo& info, const Matrix& world, bool identity);
    bool addVertices(const Accessor& positions, const Matrix& world, bool identity);
    void addTriangles(const Primitive& primitive, const Accessor* indices, std::int64_t base,
                      std::int64_t vertexCount, bool mirrored);
};

// Gathers the tables and checks that the file can be read at all. JSON members may come in any
// order, so nothing is resolved here: a mesh may be listed before the accessors it names. The
// default scene's number is left to read for the same reason.
bool Reader::topLevel() {
    const Ref root = 0;
    if (doc.kind(root) != Kind::object)
        return bad("le JSON n'est pas un objet");
    bool hasAsset = false;
    for (Ref m = doc.first(root); m != doc.end(root); m = doc.next(m)) {
        if (doc.keyIs(m, "asset")) {
            hasAsset = true;
            std::string version;
            if (doc.kind(m) == Kind::object)
                for (Ref a = doc.first(m); a != doc.end(m); a = doc.next(a))
                    if (doc.keyIs(a, "version") && !doc.string(a, version))
                        return bad("la version n'est pas une chaîne");
            // Searching backwards from position 0 makes this a prefix test. "2.0" and "2.1" pass;
            // "20.0" does not, because the dot is part of the prefix. A missing version leaves the
            // string empty and is refused here too.
            if (version.rfind("2.", 0) != 0)
                return unsupported("la version « " + version + " » de glTF (seule 2.x est lue)");
        } else if (doc.keyIs(m, "extensionsRequired")) {
            std::vector<Ref> required;
            if (!elementsOf(m, "extensionsRequired", required))
                return false;
            // An extension listed as required may change how the data has to be read, so one entry
            // is enough to refuse the file, and the first is named in the error. An empty list is
            // accepted.
            if (!required.empty()) {
                std::string name;
                doc.string(required.front(), name);
                return unsupported("l'extension requise « " + name + " »");
            }
        } else if (doc.keyIs(m, "buffers")) {
            if (!elementsOf(m, "buffers", buffers))
                return false;
        } else if (doc.keyIs(m, "bufferViews")) {
            if (!elementsOf(m, "bufferViews", bufferViews))
                return false;
        } else if (doc.keyIs(m, "accessors")) {
            if (!elementsOf(m, "accessors", accessors))
                return false;
        } else if (doc.keyIs(m, "materials")) {
            if (!elementsOf(m, "materials", materials))
                return false;
        } else if (doc.keyIs(m, "meshes")) {
            if (!elementsOf(m, "meshes", meshes))
                return false;
        } else if (doc.keyIs(m, "nodes")) {
            if (!elementsOf(m, "nodes", nodes))
                return false;
        } else if (doc.keyIs(m, "scenes")) {
            if (!elementsOf(m, "scenes", scenes))
                return false;
        }
    }
    return hasAsset || bad("« asset » manque");
}

bool isWebAddress(std::string_view uri) {
    // A scheme: a letter, then letters, digits, '+', '-' or '.', then ':'.
    if (uri.empty() || !std::isalpha(static_cast<unsigned char>(uri.front())))
        return false;
    for (const char c : uri) {
        if (c == ':')
            return true;
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '+' && c != '-' && c != '.')
            return false;
    }
    return false;
}

int base64Value(char c) {
    if (c >= 'A' && c <= 'Z')
        return c - 'A';
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 26;
    if (c >= '0' && c <= '9')
        return c - '0' + 52;
    if (c == '+')
        return 62;
    if (c == '/')
        return 63;
    return -1;
}

// Collects six bits per character and emits a byte as soon as eight are held. "TQ==" loses its
// padding, T and Q give 19 and 16, so bits is 19 * 64 + 16 = 1232 with 12 held; 1232 >> 4 is 77,
// the letter M, and the 4 bits left over are dropped. A character outside the alphabet, white
// space included, makes it fail.
bool decodeBase64(std::string_view text, std::string& out) {
    while (!text.empty() && text.back() == '=')
        text.remove_suffix(1);
    // One character left over after groups of four carries six bits, too few for a byte, so no
    // valid encoding has this length. Two or three left over give one or two bytes, which the + 2
    // in the reservation below covers.
    if (text.size() % 4 == 1)
        return false;
    out.clear();
    out.reserve(text.size() / 4 * 3 + 2);
    std::uint32_t bits = 0;
    int held = 0;
    for (const char c : text) {
        const int value = base64Value(c);
        if (value < 0)
            return false;
        // Bits already emitted are never cleared; they move up and fall off the top of the
        // unsigned word. At most 14 bits are wanted at a time, so this does not disturb the
        // result.
        bits = (bits << 6) | static_cast<std::uint32_t>(value);
        held += 6;
        if (held >= 8) {
            held -= 8;
            out += static_cast<char>((bits >> held) & 0xFF);
        }
    }
    return true;
}

// Turns "my%20part.bin" into "my part.bin". A percent sign that is not followed by two hexadecimal
// digits is kept as it stands, so "100%" comes out unchanged. The result is raw bytes, with no
// check of their encoding.
std::string percentDecoded(std::string_view uri) {
    std::string out;
    for (std::size_t i = 0; i < uri.size(); ++i) {
        if (uri[i] == '%' && i + 2 < uri.size() &&
            std::isxdigit(static_cast<unsigned char>(uri[i + 1])) &&
            std::isxdigit(static_cast<unsigned char>(uri[i + 2]))) {
            const char digits[2] = {uri[i + 1], uri[i + 2]};
            unsigned value = 0;
            std::from_chars(digits, digits + 2, value, 16);
            out += static_cast<char>(value);
            i += 2;
        } else {
            out += uri[i];
        }
    }
    return out;
}

// Finds a buffer's bytes in one of three places: the binary chunk, a base64 "data:" address, or a
// file beside the input. The result is cut to the declared byteLength, so padding after the data
// is not seen by the views. Only a success is cached, as a failure ends the import.
bool Reader::loadBuffer(std::uint32_t index, std::string_view& bytes) {
    if (const auto found = bufferBytes.find(index); found != bufferBytes.end()) {
        bytes = found->second;
        return true;
    }
    const Ref buffer = buffers[index];
    if (!object(buffer, "buffers"))
        return false;
    std::int64_t length = -1;
    bool hasUri = false;
    std::string uri;
    for (Ref m = doc.first(buffer); m != doc.end(buffer); m = doc.next(m)) {
        if (doc.keyIs(m, "byteLength")) {
            if (!size(m, "byteLength", length))
                return false;
        } else if (doc.keyIs(m, "uri")) {
            hasUri = true;
            if (!doc.string(m, uri))
                return bad("l'adresse d'un tampon n'est pas une chaîne");
        }
    }
    if (length < 0)
        return bad("un tampon n'a pas de « byteLength »");
    std::string_view data;
    if (!hasUri) {
        // Only the first buffer of a binary file may leave out its address; it then means the
        // binary chunk. A text file, or a .glb without that chunk, has nothing to fall back on.
        if (!binary || index != 0 || !hasBin)
            return bad("un tampon n'a ni adresse ni bloc binaire");
        data = bin;
    } else if (uri.rfind("data:", 0) == 0) {
        const std::size_t comma = uri.find(',');
        // "data:" is 5 characters and ";base64" is 7, so the comma can be no earlier than position
        // 12. Testing that first keeps comma - 7 from running below zero or overlapping the
        // scheme. A media type may stand between the two parts.
        if (comma == std::string::npos || comma < 12 || uri.compare(comma - 7, 7, ";base64") != 0)
            return unsupported("un tampon « data: » qui n'est pas en base64");
        std::string& decoded = bufferData[index];
        if (!decodeBase64(std::string_view(uri).substr(comma + 1), decoded))
            return bad("un tampon « data: » n'est pas du base64 valide");
        data = decoded;
    } else if (isWebAddress(uri)) {
        // Nothing is fetched from the network: the address is handed back in the error so that the
        // caller can name it.
        error.kind = ExchangeError::Kind::companion;
        error.detail = "web";
        error.fileName = uri;
        return false;
    } else {
        const std::string name = percentDecoded(uri);
        std::string& contents = bufferData[index];
        if (!readCompanion(folder, name, contents, error))
            return false;
        companionBytes += contents.size();
        if (companionBytes > MaxInputBytes) {
            error.kind = ExchangeError::Kind::tooLarge;
            return false;
        }
        data = contents;
    }
    if (static_cast<std::uint64_t>(length) > data.size())
        return bad("un tampon est plus court que son « byteLength »");
    bytes = data.substr(0, static_cast<std::size_t>(length));
    bufferBytes.emplace(index, bytes);
    return true;
}

// Resolves a view to its slice of a buffer and its stride. A stride of 0 means that the file gave
// none; the view cannot know the element size, so loadAccessor replaces it with the packed size.
bool Reader::loadView(std::uint32_t index, std::string_view& bytes, std::size_t& stride) {
    if (const auto found = viewBytes.find(index); found != viewBytes.end()) {
        bytes = found->second;
        stride = viewStrides[index];
        return true;
    }
    const Ref view = bufferViews[index];
    if (!object(view, "bufferViews"))
        return false;
    std::uint32_t buffer = 0;
    bool hasBuffer = false;
    std::int64_t offset = 0, length = -1, byteStride = 0;
    for (Ref m = doc.first(view); m != doc.end(view); m = doc.next(m)) {
        if (doc.keyIs(m, "buffer")) {
            if (!reference(m, buffers, "buffers", buffer))
                return false;
            hasBuffer = true;
        } else if (doc.keyIs(m, "byteOffset")) {
            if (!size(m, "byteOffset", offset))
                return false;
        } else if (doc.keyIs(m, "byteLength")) {
            if (!size(m, "byteLength", length))
                return false;
        } else if (doc.keyIs(m, "byteStride")) {
            if (!size(m, "byteStride", byteStride))
                return false;
        }
    }
    if (!hasBuffer || length < 0)
        return bad("une vue de tampon n'a pas de « buffer » ou de « byteLength »");
    std::string_view data;
    if (!loadBuffer(buffer, data))
        return false;
    // Both are below 2^53: the sum does not overflow.
    if (static_cast<std::uint64_t>(offset) + static_cast<std::uint64_t>(length) > data.size())
        return bad("une vue de tampon dépasse la fin de son tampon");
    bytes = data.substr(static_cast<std::size_t>(offset), static_cast<std::size_t>(length));
    // The cap keeps the stride small enough for the products in loadAccessor. A capped stride
    // still exceeds the size of views below 2^30 bytes, so the check there behaves as it would
    // with the real value.
    stride = static_cast<std::size_t>(std::min<std::int64_t>(byteStride, 1 << 30));
    viewBytes.emplace(index, bytes);
    viewStrides.emplace(index, stride);
    return true;
}

// Resolves and checks an accessor for one of two roles: positions (three floats) or indices (one
// unsigned integer). The role is fixed by the first use and cached with it; a later use in the
// other role is refused through the component type, which is float for positions only.
bool Reader::loadAccessor(std::uint32_t index, bool positions, const Accessor*& out) {
    if (const auto found = accessorCache.find(index); found != accessorCache.end()) {
        out = &found->second;
        const bool fits = positions ? found->second.componentType == FloatComponent
                                    : found->second.componentType != FloatComponent;
        return fits || bad("un accesseur sert de positions et d'indices à la fois");
    }
    const Ref accessor = accessors[index];
    if (!object(accessor, "accessors"))
        return false;
    Accessor a;
    std::string type;
    bool hasView = false, hasCount = false;
    std::uint32_t view = 0;
    std::int64_t offset = 0, componentType = 0;
    for (Ref m = doc.first(accessor); m != doc.end(accessor); m = doc.next(m)) {
        if (doc.keyIs(m, "bufferView")) {
            if (!reference(m, bufferViews, "bufferViews", view))
                return false;
            hasView = true;
        } else if (doc.keyIs(m, "byteOffset")) {
            if (!size(m, "byteOffset", offset))
                return false;
        } else if (doc.keyIs(m, "componentType")) {
            if (!size(m, "componentType", componentType))
                return false;
        } else if (doc.keyIs(m, "count")) {
            if (!size(m, "count", a.count))
                return false;
            hasCount = true;
        } else if (doc.keyIs(m, "type")) {
            if (!doc.string(m, type))
                return bad("le type d'un accesseur n'est pas une chaîne");
        } else if (doc.keyIs(m, "sparse")) {
            return unsupported("un accesseur creux (« sparse »)");
        }
    }
    if (!hasCount)
        return bad("un accesseur n'a pas de « count »");
    if (a.count > MaxAccessorCount)
        return bad("un accesseur annonce plus d'éléments qu'aucun fichier n'en contient");
    if (positions) {
        if (type != "VEC3" || componentType != FloatComponent)
            return unsupported("des positions qui ne sont pas des triplets de flottants");
        a.componentSize = 4;
    } else {
        if (type != "SCALAR")
            return bad("des indices qui ne sont pas des scalaires");
        if (componentType == UnsignedByteComponent)
            a.componentSize = 1;
        else if (componentType == UnsignedShortComponent)
            a.componentSize = 2;
        else if (componentType == UnsignedIntComponent)
            a.componentSize = 4;
        else
            return bad("des indices qui ne sont pas des entiers non signés");
    }
    a.componentType = static_cast<int>(componentType);
    const std::size_t elementSize = static_cast<std::size_t>(a.componentSize) * (positions ? 3 : 1);
    if (!hasView) {
        a.zeros = true;
    } else {
        std::string_view bytes;
        std::size_t stride = 0;
        if (!loadView(view, bytes, stride))
            return false;
        a.stride = stride == 0 ? elementSize : stride;
        if (a.stride < elementSize)
            return bad("le pas d'une vue de tampon est plus court qu'un élément");
        // Each element needs a byte at least, and the stride is below the view's size when
        // there are two elements: the products below stay far from overflowing.
        const auto count = static_cast<std::uint64_t>(a.count);
        const auto start = static_cast<std::uint64_t>(offset);
        // The last element needs only its own size, not a full stride. Three positions at offset 4
        // with a stride of 16 need 4 + 2 * 16 + 12 = 48 bytes, not 52. The first two tests come
        // before the product so that its factors are already bounded when it is computed.
        if (count > 0 && (count > bytes.size() || (count > 1 && a.stride > bytes.size()) ||
                          start + (count - 1) * a.stride + elementSize > bytes.size()))
            return bad("un accesseur annonce plus d'éléments que sa vue de tampon n'en contient");
        // With no elements the offset has not been checked against the view, and substr throws
        // when it starts past the end, so the empty case must not get this far.
        if (count > 0)
            a.elements = bytes.substr(static_cast<std::size_t>(start));
    }
    out = &accessorCache.emplace(index, a).first->second;
    return true;
}

// Packs the first three components of the material's base colour factor; the fourth, opacity, must
// be a valid number but is then dropped. A pbrMetallicRoughness that is not an object is passed
// over and leaves the material white.
bool Reader::colourOf(std::uint32_t material, std::int32_t& colour) {
    if (const auto found = colourCache.find(material); found != colourCache.end()) {
        colour = found->second;
        return true;
    }
    const Ref m = materials[material];
    if (!object(m, "materials"))
        return false;
    // Without a factor a material is white.
    double factor[4] = {1, 1, 1, 1};
    for (Ref p = doc.first(m); p != doc.end(m); p = doc.next(p)) {
        if (!doc.keyIs(p, "pbrMetallicRoughness") || doc.kind(p) != Kind::object)
            continue;
        for (Ref f = doc.first(p); f != doc.end(p); f = doc.next(f))
            if (doc.keyIs(f, "baseColorFactor") && !numbers(f, 4, "baseColorFactor", factor))
                return false;
    }
    colour = packColour(unitColour(factor[0]), unitColour(factor[1]), unitColour(factor[2]));
    colourCache.emplace(material, colour);
    return true;
}

// Triangles that a number of corners makes. Seven corners give 2 triangles in a list, the odd one
// being ignored, and 5 in a strip or fan, where each corner after the second adds one. Fewer than
// three give none, and loadMesh then leaves the primitive out.
std::int64_t trianglesOf(int mode, std::int64_t corners) {
    if (mode == TrianglesMode)
        return corners / 3;
    return corners >= 3 ? corners - 2 : 0;
}

// Resolves a mesh's primitives and loads the accessors they use, so that errors in them surface
// here even if the mesh is later only counted. Primitives without positions, without faces or of
// another mode are skipped, and a skipped primitive adds nothing to the totals.
bool Reader::loadMesh(std::uint32_t index, const MeshInfo*& out) {
    if (const auto found = meshCache.find(index); found != meshCache.end()) {
        out = &found->second;
        return true;
    }
    const Ref meshValue = meshes[index];
    if (!object(meshValue, "meshes"))
        return false;
    MeshInfo info;
    std::vector<Ref> primitives;
    for (Ref m = doc.first(meshValue); m != doc.end(meshValue); m = doc.next(m))
        if (doc.keyIs(m, "primitives") && !elementsOf(m, "primitives", primitives))
            return false;
    std::unordered_map<std::uint32_t, bool> seenPositions;
    for (const Ref p : primitives) {
        if (!object(p, "primitives"))
            return false;
        Primitive primitive;
        bool hasPositions = false, hasMaterial = false;
        std::int64_t mode = TrianglesMode;
        std::uint32_t material = 0;
        for (Ref m = doc.first(p); m != doc.end(p); m = doc.next(m)) {
            if (doc.keyIs(m, "attributes")) {
                if (doc.kind(m) != Kind::object)
                    return bad("les attributs d'une primitive ne sont pas un objet");
                for (Ref a = doc.first(m); a != doc.end(m); a = doc.next(a))
                    if (doc.keyIs(a, "POSITION")) {
                        if (!reference(a, accessors, "accessors", primitive.positions))
                            return false;
                        hasPositions = true;
                    }
            } else if (doc.keyIs(m, "indices")) {
                if (!reference(m, accessors, "accessors", primitive.indices))
                    return false;
                primitive.indexed = true;
            } else if (doc.keyIs(m, "material")) {
                if (!reference(m, materials, "materials", material))
                    return false;
                hasMaterial = true;
            } else if (doc.keyIs(m, "mode")) {
                if (!size(m, "mode", mode))
                    return false;
            }
        }
        // Points and lines hold no face.
        if (!hasPositions || (mode != TrianglesMode && mode != StripMode && mode != FanMode))
            continue;
        primitive.mode = static_cast<int>(mode);
        const Accessor* positions = nullptr;
        if (!loadAccessor(primitive.positions, true, positions))
            return false;
        // Without indices each position is one corner. With them, the number of indices decides,
        // and may be far larger or smaller than the number of positions.
        std::int64_t corners = positions->count;
        if (primitive.indexed) {
            const Accessor* indices = nullptr;
            if (!loadAccessor(primitive.indices, false, indices))
                return false;
            corners = indices->count;
        }
        primitive.triangles = trianglesOf(primitive.mode, corners);
        if (primitive.triangles == 0)
            continue;
        if (hasMaterial && !colourOf(material, primitive.colour))
            return false;
        // Positions shared by several primitives count once, in step with the bases map of
        // addMesh, which adds them once. The two must agree, or the capacity test there would be
        // made on the wrong number of vertices.
        if (seenPositions.emplace(primitive.positions, true).second)
            info.vertices = plus(info.vertices, positions->count);
        info.triangles = plus(info.triangles, primitive.triangles);
        info.primitives.push_back(primitive);
    }
    out = &meshCache.emplace(index, std::move(info)).first->second;
    return true;
}

// A node gives either a whole matrix or separate translation, rotation and scale; the matrix wins
// if both are present. Parts not given keep their neutral values, so a node with only a
// translation gets an unrotated, unscaled matrix with the offset in elements 12 to 14.
bool Reader::localMatrix(Ref node, Matrix& local, bool& identity) {
    double matrix[16];
    double translation[3] = {0, 0, 0}, rotation[4] = {0, 0, 0, 1}, scale[3] = {1, 1, 1};
    bool hasMatrix = false, hasTrs = false;
    for (Ref m = doc.first(node); m != doc.end(node); m = doc.next(m)) {
        if (doc.keyIs(m, "matrix")) {
            if (!numbers(m, 16, "matrix", matrix))
                return false;
            hasMatrix = true;
        } else if (doc.keyIs(m, "translation")) {
            if (!numbers(m, 3, "translation", translation))
                return false;
            hasTrs = true;
        } else if (doc.keyIs(m, "rotation")) {
            if (!numbers(m, 4, "rotation", rotation))
                return false;
            hasTrs = true;
        } else if (doc.keyIs(m, "scale")) {
            if (!numbers(m, 3, "scale", scale))
                return false;
            hasTrs = true;
        }
    }
    if (hasMatrix) {
        std::copy(matrix, matrix + 16, local.begin());
    } else if (hasTrs) {
        // The quaternion is stored x, y, z, w. For (0, 0, 1, 0), a half turn about z, the diagonal
        // becomes -1, -1, 1 as expected. Each column is multiplied by one scale factor, which is
        // what puts the scale before the rotation.
        const double x = rotation[0], y = rotation[1], z = rotation[2], w = rotation[3];
        // T * R * S, column by column.
        local = {(1 - 2 * (y * y + z * z)) * scale[0],
                 2 * (x * y + z * w) * scale[0],
                 2 * (x * z - y * w) * scale[0],
                 0,
                 2 * (x * y - z * w) * scale[1],
                 (1 - 2 * (x * x + z * z)) * scale[1],
                 2 * (y * z + x * w) * scale[1],
                 0,
                 2 * (x * z + y * w) * scale[2],
                 2 * (y * z - x * w) * scale[2],
                 (1 - 2 * (x * x + y * y)) * scale[2],
                 0,
                 translation[0],
                 translation[1],
                 translation[2],
                 1};
    } else {
        local = Identity;
    }
    // Compared by value, not by which members were present: a node that spells out a zero
    // translation or an identity matrix counts as untransformed too.
    identity = local == Identity;
    return true;
}

float floatAt(std::string_view bytes, std::size_t at) {
    return std::bit_cast<float>(littleWord(bytes, at));
}

// Appends an accessor's positions to the mesh, transformed if need be. An accessor without a view
// still yields count vertices, all at the origin and then moved by the node's transform. It stops
// at the first position that is not finite, and those already added stay in the mesh.
bool Reader::addVertices(const Accessor& positions, const Matrix& world, bool identity) {
    for (std::int64_t k = 0; k < positions.count; ++k) {
        float p[3] = {0, 0, 0};
        if (!positions.zeros) {
            const std::size_t at = static_cast<std::size_t>(k) * positions.stride;
            for (std::size_t c = 0; c < 3; ++c)
                p[c] = floatAt(positions.elements, at + 4 * c);
        }
        if (!std::isfinite(p[0]) || !std::isfinite(p[1]) || !std::isfinite(p[2]))
            return notFinite(error, 0);
        if (!identity) {
            // Untransformed positions are kept as they are: not even -0 becomes 0.
            float q[3];
            for (std::size_t r = 0; r < 3; ++r)
                q[r] = static_cast<float>(world[r] * p[0] + world[4 + r] * p[1] +
                                          world[8 + r] * p[2] + world[12 + r]);
            // Checked again because a finite input can leave the range of a float: 1e30 scaled by
            // 1e10 is 1e40, while a float ends near 3.4e38.
            if (!std::isfinite(q[0]) || !std::isfinite(q[1]) || !std::isfinite(q[2]))
                return notFinite(error, 0);
            std::copy(q, q + 3, p);
        }
        mesh.addVertex(p[0], p[1], p[2]);
    }
    return true;
}

// The vertex that corner k refers to, relative to its accessor. Without indices that is k itself.
// Indices are widened as unsigned, so 0xFFFFFFFF becomes 4294967295 and not -1, and the range test
// in addTriangles catches it. k must be below the accessor's count.
std::int64_t indexAt(const Accessor* indices, std::int64_t k) {
    if (indices == nullptr)
        return k;
    if (indices->zeros)
        return 0;
    const std::size_t at = static_cast<std::size_t>(k) * indices->stride;
    const auto byte = [indices, at](std::size_t i) {
        return static_cast<std::uint32_t>(static_cast<std::uint8_t>(indices->elements[at + i]));
    };
    switch (indices->componentSize) {
    case 1:
        return byte(0);
    case 2:
        return byte(0) | (byte(1) << 8);
    default:
        return littleWord(indices->elements, at);
    }
}

// Emits one three-cornered face per triangle. The corner numbers stay below the count trianglesOf
// was given: the last one in a list is 3 * t + 2, in a strip or fan t + 2. Here base is where the
// primitive's positions begin in the mesh.
void Reader::addTriangles(const Primitive& primitive, const Accessor* indices, std::int64_t base,
                          std::int64_t vertexCount, bool mirrored) {
    for (std::int64_t t = 0; t < primitive.triangles; ++t) {
        std::int64_t k[3];
        if (primitive.mode == TrianglesMode) {
            // Five corners as a strip give (0,1,2), (1,3,2) and (2,3,4): in the odd one the last
            // two corners trade places, so that the three face the same way. As a fan they give
            // (1,2,0), (2,3,0) and (3,4,0).
            k[0] = 3 * t, k[1] = 3 * t + 1, k[2] = 3 * t + 2;
        } else if (primitive.mode == StripMode) {
            // Every other triangle of a strip turns the other way round.
            k[0] = t, k[1] = t + 1 + t % 2, k[2] = t + 2 - t % 2;
        } else {
            k[0] = t + 1, k[1] = t + 2, k[2] = 0;
        }
        // A mirroring transform turns the faces over: their corners are turned back.
        if (mirrored)
            std::swap(k[1], k[2]);
        for (const std::int64_t corner : k) {
            const std::int64_t v = indexAt(indices, corner);
            // The index is tested against its own accessor before base is added; testing
            // afterwards would let a bad index land on another primitive's vertices. With base 100
            // and 8 vertices, index 3 becomes 103 and index 8 becomes -1, which marks a corner
            // without a vertex.
            mesh.addCorner(v < vertexCount ? base + v : -1);
        }
        mesh.endFace(primitive.colour);
    }
}

// Adds one showing of a mesh: the positions of each distinct accessor once, then the faces of its
// primitives in file order. The mesh is either stored whole or only counted.
bool Reader::addMesh(const MeshInfo& info, const Matrix& world, bool identity) {
    const auto readTriangles = [this] {
        return static_cast<std::int64_t>(mesh.faceCount()) + mesh.extraFaces;
    };
    // Counting a mesh pushes the totals past a limit for good, since they never decrease, so later
    // meshes are only counted as well. That matters because vertexCount then no longer matches the
    // stored vertices and could not serve as a base. It returns true so that the walk goes on and
    // the final totals cover the whole scene.
    if (plus(mesh.vertexCount, info.vertices) > MaxVertices ||
        plus(readTriangles(), info.triangles) > TriangleReadLimit) {
        mesh.vertexCount = plus(mesh.vertexCount, info.vertices);
        mesh.extraFaces = plus(mesh.extraFaces, info.triangles);
        return true;
    }
    const bool mirrored = linearDeterminant(world) < 0;
    std::unordered_map<std::uint32_t, std::int64_t> bases;
    for (const Primitive& primitive : info.primitives) {
        const Accessor* positions = nullptr;
        const Accessor* indices = nullptr;
        if (!loadAccessor(primitive.positions, true, positions) ||
            (primitive.indexed && !loadAccessor(primitive.indices, false, indices)))
            return false;
        // try_emplace records the vertex count as it is before the positions are added, which is
        // the number of their first vertex. The order is therefore essential. When the accessor is
        // already known the recorded base is kept and nothing is added.
        const auto [entry, added] = bases.try_emplace(primitive.positions, mesh.vertexCount);
        if (added && !addVertices(*positions, world, identity))
            return false;
        addTriangles(primitive, indices, entry->second, positions->count, mirrored);
    }
    return true;
}

// Runs the whole import: the tables first, then the choice of scene, then a depth-first walk of
// its nodes with an explicit stack. A node's mesh is added before those of its children, and one
// root's tree is finished before the next root begins. A scene without nodes succeeds and adds
// nothing.
bool Reader::read() {
    if (!topLevel())
        return false;
    // A file that names no default scene gets its first one.
    std::int64_t sceneIndex = 0;
    const Ref root = 0;
    for (Ref m = doc.first(root); m != doc.end(root); m = doc.next(m))
        if (doc.keyIs(m, "scene") && !size(m, "scene", sceneIndex))
            return false;
    if (scenes.empty())
        return bad("le fichier n'a aucune scène");
    if (static_cast<std::uint64_t>(sceneIndex) >= scenes.size())
        return bad("la scène par défaut n'existe pas");
    const Ref scene = scenes[static_cast<std::size_t>(sceneIndex)];
    if (!object(scene, "scenes"))
        return false;
    std::vector<Ref> roots;
    for (Ref m = doc.first(scene); m != doc.end(scene); m = doc.next(m))
        if (doc.keyIs(m, "nodes") && !elementsOf(m, "nodes", roots))
            return false;

    // Each node of a scene has one place in it: a node met twice (a cycle, or a node shared by
    // two parents) makes no tree and is refused, which also bounds the walk.
    std::vector<std::uint8_t> seen(nodes.size());
    std::vector<Level> stack;
    std::size_t nextRoot = 0;
    // Each turn takes one node: the next child of the deepest open level, or the next root once
    // the stack is empty. A level with no children left is popped and the turn starts again.
    while (true) {
        Ref nodeRef = 0;
        const Level* parent = nullptr;
        if (!stack.empty()) {
            Level& top = stack.back();
            if (top.nextChild == top.childrenEnd) {
                stack.pop_back();
                continue;
            }
            nodeRef = top.nextChild;
            // Advanced before the child is handled, so that the walk resumes at the following
            // sibling when this level is on top again.
            top.nextChild = doc.next(top.nextChild);
            // Points into the stack, so it may be used only until the push_back at the end of the
            // turn, which can move the elements. The new level's matrix and flag are worked out
            // before that.
            parent = &top;
        } else if (nextRoot < roots.size()) {
            nodeRef = roots[nextRoot++];
        } else {
            break;
        }
        std::uint32_t index = 0;
        if (!reference(nodeRef, nodes, "nodes", index))
            return false;
        if (seen[index] != 0)
            return bad("un nœud apparaît deux fois dans la scène");
        seen[index] = 1;
        const Ref node = nodes[index];
        if (!object(node, "nodes"))
            return false;
        Matrix local;
        bool identity = true;
        if (!localMatrix(node, local, identity))
            return false;
        Level level;
        level.identity = identity && (parent == nullptr || parent->identity);
        level.world = parent == nullptr ? local : multiply(parent->world, local);
        for (Ref m = doc.first(node); m != doc.end(node); m = doc.next(m)) {
            if (doc.keyIs(m, "mesh")) {
                std::uint32_t meshIndex = 0;
                const MeshInfo* info = nullptr;
                if (!reference(m, meshes, "meshes", meshIndex) || !loadMesh(meshIndex, info) ||
                    !addMesh(*info, level.world, level.identity))
                    return false;
            } else if (doc.keyIs(m, "children")) {
                if (doc.kind(m) != Kind::array)
                    return bad("« children » n'est pas un tableau");
                // Children are only noted here, since "mesh" may come after "children" in the
                // file. They are visited from the next turn on, when this node's mesh has been
                // added.
                level.nextChild = doc.first(m);
                level.childrenEnd = doc.end(m);
            }
        }
        if (level.nextChild != level.childrenEnd) {
            // Only nodes with children are pushed, so the limit is on nested parents; a leaf may
            // still hang below the deepest one.
            if (stack.size() >= MaxNodeDepth)
                return bad("la hiérarchie des nœuds est trop profonde");
            stack.push_back(level);
        }
    }
    return true;
}

// Line number, counted from 1, of a byte offset that must not exceed the text's size. An offset
// that stands on a line break belongs to the line which that break ends.
long lineAt(std::string_view text, std::size_t offset) {
    return 1 + static_cast<long>(std::count(
                   text.begin(), text.begin() + static_cast<std::ptrdiff_t>(offset), '\n'));
}

} // namespace

// The extension's kind is not needed: the binary kind's signature tells them apart, and a
// file named for the other kind is still read.
bool readGltf(std::string_view bytes, bool /*binaryByName*/, const std::string& folder,
              FileMesh& mesh, ExchangeError& error) {
    const bool binary = bytes.size() >= 4 && littleWord(bytes, 0) == GlbMagic;
    std::string_view text = bytes;
    std::string_view bin;
    bool hasBin = false;
    if (binary) {
        if (bytes.size() < GlbHeaderSize + ChunkHeaderSize)
            return malformed(error, 0, "le fichier est tronqué");
        const std::uint32_t version = littleWord(bytes, 4);
        if (version != 2) {
            error.kind = ExchangeError::Kind::unsupported;
            error.detail = "la version " + std::to_string(version) + " de glTF binaire";
            return false;
        }
        const std::uint32_t length = littleWord(bytes, 8);
        if (length > bytes.size())
            return malformed(error, 0,
                             "le fichier est tronqué (son en-tête annonce " +
                                 std::to_string(length) + " octets)");
        // Bytes after the length given in the header are ignored. A length too short to hold a
        // chunk header makes the loop below never run, and the file is then reported as truncated
        // through first.
        bytes = bytes.substr(0, length);
        std::size_t at = GlbHeaderSize;
        bool first = true;
        while (at + ChunkHeaderSize <= bytes.size()) {
            const std::uint32_t chunkLength = littleWord(bytes, at);
            const std::uint32_t type = littleWord(bytes, at + 4);
            at += ChunkHeaderSize;
            // Compared with the bytes remaining instead of being added to at, so no sum can
            // overflow. The subtraction cannot go below zero, because the loop condition has left
            // room for the header just read.
            if (chunkLength > bytes.size() - at)
                return malformed(error, 0, "un bloc dépasse la fin du fichier");
            const std::string_view chunk = bytes.substr(at, chunkLength);
            if (first && type != JsonChunkType)
                return malformed(error, 0, "le premier bloc n'est pas du JSON");
            // The first chunk must be the JSON. Of the others only the first binary chunk is kept;
            // unknown kinds and further binary chunks are stepped over.
            if (first)
                text = chunk;
            else if (type == BinChunkType && !hasBin) {
                bin = chunk;
                hasBin = true;
            }
            first = false;
            at += chunkLength;
            // Chunks are padded to 4 bytes.
            at = std::min(bytes.size(), (at + 3) & ~static_cast<std::size_t>(3));
        }
        if (first)
            return malformed(error, 0, "le fichier est tronqué");
    } else if (text.substr(0, 3) == "\xEF\xBB\xBF") {
        // A UTF-8 byte order mark is not JSON, so it is taken off before parsing. It holds no line
        // break, and line numbers in errors are unaffected.
        text.remove_prefix(3);
    }
    json::Document document;
    std::size_t offset = 0;
    std::string reason;
    // A text file's error is given by line; in a binary file lines mean little, so the byte offset
    // within the JSON chunk goes into the message instead.
    if (!document.parse(text, offset, reason))
        return malformed(
            error, binary ? 0 : lineAt(text, offset),
            binary ? reason + " (dans le JSON, à l'octet " + std::to_string(offset) + ")" : reason);
    Reader reader(document, bin, hasBin, folder, binary, mesh, error);
    return reader.read();
}

namespace {

// to_chars without a format gives the shortest text that reads back as the same double, with a dot
// whatever the locale. Such a text takes at most 24 characters, so the buffer always suffices.
void appendDouble(std::string& out, double value) {
    char text[32];
    const auto result = std::to_chars(text, text + sizeof text, value);
    out.append(text, result.ptr);
}

void appendLittle(std::string& out, std::uint32_t value) {
    for (int i = 0; i < 4; ++i)
        out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

// Three bytes become four characters; a shorter tail is filled with zero bits and padded with '='.
// The single byte 77 gives v = 77 << 16, whose top two groups of six are 19 and 16, and is written
// "TQ==", the form decodeBase64 reads back.
void appendBase64(std::string& out, std::string_view bytes) {
    constexpr char Alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    out.reserve(out.size() + (bytes.size() + 2) / 3 * 4);
    std::size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        const std::uint32_t v =
            static_cast<std::uint32_t>(static_cast<std::uint8_t>(bytes[i])) << 16 |
            static_cast<std::uint32_t>(static_cast<std::uint8_t>(bytes[i + 1])) << 8 |
            static_cast<std::uint8_t>(bytes[i + 2]);
        out += Alphabet[(v >> 18) & 63];
        out += Alphabet[(v >> 12) & 63];
        out += Alphabet[(v >> 6) & 63];
        out += Alphabet[v & 63];
    }
    if (i < bytes.size()) {
        std::uint32_t v = static_cast<std::uint32_t>(static_cast<std::uint8_t>(bytes[i])) << 16;
        if (i + 1 < bytes.size())
            v |= static_cast<std::uint32_t>(static_cast<std::uint8_t>(bytes[i + 1])) << 8;
        out += Alphabet[(v >> 18) & 63];
        out += Alphabet[(v >> 12) & 63];
        out += i + 1 < bytes.size() ? Alphabet[(v >> 6) & 63] : '=';
        out += '=';
    }
}

// A run of faces of one colour: one primitive.
struct Run {
    std::int32_t colour = 0;
    std::size_t material = 0;
    std::size_t firstIndex = 0;
    std::size_t indexCount = 0;
};

} // namespace

std::string writeGltf(const ExportMesh& mesh, bool binary) {
    // The buffer: every position, then the triangles' indices, faces fanned around their first
    // corner in face order. Consecutive faces of one colour make one primitive, so that the
    // faces come back in their order; there is one material per distinct colour.
    std::string data;
    const std::size_t vertices = mesh.vertexCount();
    data.reserve(12 * vertices + 12 * mesh.triangleCount());
    float low[3] = {0, 0, 0}, high[3] = {0, 0, 0};
    for (std::size_t v = 0; v < vertices; ++v)
        for (std::size_t c = 0; c < 3; ++c) {
            const float value = mesh.positions[3 * v + c];
            appendLittle(data, std::bit_cast<std::uint32_t>(value));
            // The bounds start from the first vertex and not from 0, or a model lying wholly on
            // one side of the origin would get bounds that reach it. glTF requires these bounds on
            // a POSITION accessor.
            low[c] = v == 0 ? value : std::min(low[c], value);
            high[c] = v == 0 ? value : std::max(high[c], value);
        }
    const std::size_t positionBytes = data.size();
    std::vector<Run> runs;
    std::vector<std::int32_t> colours;
    std::unordered_map<std::int32_t, std::size_t> materialOf;
    std::size_t indices = 0;
    for (std::size_t f = 0; f < mesh.faceCount(); ++f) {
        const auto corners = mesh.face(f);
        const std::int32_t colour = mesh.faceColours[f];
        // A new run begins whenever the colour changes, even back to an earlier one: colours A, A,
        // B, A give three runs and two materials. Merging the two runs of A would move the last
        // face ahead of B's.
        if (runs.empty() || runs.back().colour != colour) {
            const auto [known, added] = materialOf.try_emplace(colour, colours.size());
            if (added)
                colours.push_back(colour);
            runs.push_back({colour, known->second, indices, 0});
        }
        // A face 5, 6, 7, 8 becomes (5,6,7) and (5,7,8): n corners give n - 2 triangles. indices
        // runs on over all faces, so that the next run knows where it starts.
        for (std::size_t k = 1; k + 1 < corners.size(); ++k) {
            for (const std::int32_t v : {corners[0], corners[k], corners[k + 1]})
                appendLittle(data, static_cast<std::uint32_t>(v));
            indices += 3;
            runs.back().indexCount += 3;
        }
    }
    // Without a triangle the file holds only an empty scene and no buffer. glTF does not allow
    // empty arrays or accessors without elements, so those members have to be left out altogether.
    const bool hasMesh = vertices > 0 && indices > 0;

    std::string text = "{\"asset\":{\"version\":\"2.0\",\"generator\":\"Kavrel\"},\"scene\":0,";
    if (!hasMesh) {
        text += "\"scenes\":[{}]}";
    } else {
        text += "\"scenes\":[{\"nodes\":[0]}],\"nodes\":[{\"mesh\":0}],\"meshes\":[{"
                "\"primitives\":[";
        for (std::size_t r = 0; r < runs.size(); ++r) {
            if (r > 0)
                text += ',';
            text += "{\"attributes\":{\"POSITION\":0},\"indices\":";
            // Accessor 0 holds the positions and accessor r + 1 the indices of run r. This relies
            // on the accessors being written further down in the same order as the runs.
            appendInteger(text, static_cast<std::int64_t>(r + 1));
            text += ",\"material\":";
            appendInteger(text, static_cast<std::int64_t>(runs[r].material));
            text += ",\"mode\":4}";
        }
        text += "]}],\"materials\":[";
        for (std::size_t m = 0; m < colours.size(); ++m) {
            if (m > 0)
                text += ',';
            text += "{\"pbrMetallicRoughness\":{\"baseColorFactor\":[";
            // The shortest decimal that reads back as c / 255 gives c back once multiplied.
            for (const int shift : {16, 8, 0}) {
                // Red is in bits 16 to 23, green in 8 to 15 and blue in the lowest eight, hence
                // the order of the shifts.
                appendDouble(text, ((colours[m] >> shift) & 0xFF) / 255.0);
                text += ',';
            }
            // glTF takes both factors as 1 when they are missing, so metallicFactor has to be
            // written out for the surface not to be shown as metal.
            text += "1],\"metallicFactor\":0,\"roughnessFactor\":1}}";
        }
        text += "],\"accessors\":[{\"bufferView\":0,\"componentType\":5126,\"count\":";
        appendInteger(text, static_cast<std::int64_t>(vertices));
        text += ",\"type\":\"VEC3\",\"min\":[";
        for (std::size_t c = 0; c < 3; ++c) {
            appendFloat(text, low[c]);
            text += c < 2 ? "," : "],\"max\":[";
        }
        for (std::size_t c = 0; c < 3; ++c) {
            appendFloat(text, high[c]);
            text += c < 2 ? "," : "]}";
        }
        for (const Run& run : runs) {
            text += ",{\"bufferView\":1,\"byteOffset\":";
            // The offset is relative to the index view, which begins right after the positions.
            // Everything in the buffer is a 4-byte word, so both the view and these offsets are
            // multiples of 4, as glTF asks for 32-bit indices.
            appendInteger(text, static_cast<std::int64_t>(4 * run.firstIndex));
            text += ",\"componentType\":5125,\"count\":";
            appendInteger(text, static_cast<std::int64_t>(run.indexCount));
            text += ",\"type\":\"SCALAR\"}";
        }
        text += "],\"bufferViews\":[{\"buffer\":0,\"byteLength\":";
        appendInteger(text, static_cast<std::int64_t>(positionBytes));
        text += ",\"target\":34962},{\"buffer\":0,\"byteOffset\":";
        appendInteger(text, static_cast<std::int64_t>(positionBytes));
        text += ",\"byteLength\":";
        appendInteger(text, static_cast<std::int64_t>(data.size() - positionBytes));
        text += ",\"target\":34963}],\"buffers\":[{\"byteLength\":";
        appendInteger(text, static_cast<std::int64_t>(data.size()));
        // A text file carries the buffer in its address. In a binary file the missing address is
        // what makes the reader take the binary chunk for buffer 0.
        if (!binary) {
            text += ",\"uri\":\"data:application/octet-stream;base64,";
            appendBase64(text, data);
            text += '"';
        }
        text += "}]}";
    }
    if (!binary)
        return text + '\n';

    // Chunks must end on a multiple of 4 bytes: JSON is filled up with spaces, which a parser
    // ignores, and binary data with zeros. This comes before the total is computed, since the
    // lengths in the headers include the padding.
    while (text.size() % 4 != 0)
        text += ' ';
    while (hasMesh && data.size() % 4 != 0)
        data += '\0';
    std::string out;
    const std::size_t total = GlbHeaderSize + ChunkHeaderSize + text.size() +
                              (hasMesh ? ChunkHeaderSize + data.size() : 0);
    out.reserve(total);
    appendLittle(out, GlbMagic);
    appendLittle(out, 2);
    // The length counts the whole file, the 12 bytes of this header included. Each chunk's own
    // length, written below, leaves out its 8-byte header, as readGltf expects when it steps from
    // one chunk to the next.
    appendLittle(out, static_cast<std::uint32_t>(total));
    appendLittle(out, static_cast<std::uint32_t>(text.size()));
    appendLittle(out, JsonChunkType);
    out += text;
    if (hasMesh) {
        appendLittle(out, static_cast<std::uint32_t>(data.size()));
        appendLittle(out, BinChunkType);
        out += data;
    }
    return out;
}

} // namespace exchange
