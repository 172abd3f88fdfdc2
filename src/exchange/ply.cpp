// Stanford PLY: positions, polygons and red, green, blue on the face element; read as text,
// binary little-endian or binary big-endian, with any other elements and properties.
#include "exchange/mesh.h"

#include <bit>
#include <cmath>
#include <cstring>

namespace exchange {

namespace {

// Reads PLY in its text and two binary encodings, and writes it as text or little-endian binary.
// readHeader turns the header into a list of elements with their typed properties; readPly then
// walks the body row by row in that order through one Body, whose position only moves forward. The
// body has no offsets, so the values of unknown elements and properties must be read too, just to
// get past them. Vertex rows become addVertex calls; face rows add corners as their list is read
// and are closed once the whole row, colour included, is known.
enum class Scalar { none, int8, uint8, int16, uint16, int32, uint32, float32, float64 };

// Gives Scalar::none for an unknown name, which readHeader turns into a refusal: without a size,
// the values after it couldn't be found.
Scalar scalarNamed(std::string_view name) {
    struct Entry {
        std::string_view name;
        Scalar type;
    };
    // Each type has two accepted spellings, the C-like one and the one with its width; case
    // matters.
    static constexpr Entry Names[] = {
        {"char", Scalar::int8},       {"int8", Scalar::int8},       {"uchar", Scalar::uint8},
        {"uint8", Scalar::uint8},     {"short", Scalar::int16},     {"int16", Scalar::int16},
        {"ushort", Scalar::uint16},   {"uint16", Scalar::uint16},   {"int", Scalar::int32},
        {"int32", Scalar::int32},     {"uint", Scalar::uint32},     {"uint32", Scalar::uint32},
        {"float", Scalar::float32},   {"float32", Scalar::float32}, {"double", Scalar::float64},
        {"float64", Scalar::float64},
    };
    for (const Entry& entry : Names)
        if (entry.name == name)
            return entry.type;
    return Scalar::none;
}

// Bytes of one value in the binary encodings; text doesn't use these widths. 0 is for none, which
// readHeader lets through neither as a value type nor as a list's item type.
std::size_t sizeOf(Scalar type) {
    switch (type) {
    case Scalar::int8:
    case Scalar::uint8:
        return 1;
    case Scalar::int16:
    case Scalar::uint16:
        return 2;
    case Scalar::int32:
    case Scalar::uint32:
    case Scalar::float32:
        return 4;
    case Scalar::float64:
        return 8;
    case Scalar::none:
        break;
    }
    return 0;
}

bool isFloating(Scalar type) {
    return type == Scalar::float32 || type == Scalar::float64;
}

struct Property {
    std::string name;
    Scalar type = Scalar::none;
    Scalar countType = Scalar::none; // not none for a list
};

// The properties stand in header order, which is also the order of the values in each row of the
// body.
struct Element {
    std::string name;
    std::uint64_t count = 0;
    std::vector<Property> properties;
};

enum class Encoding { ascii, little, big };

// One value as the file holds it: exact for every integer type and for floats.
struct Value {
    double number = 0;
    float single = 0; // the value itself for float32, so that it is never rounded twice
    bool isSingle = false;
};

// A forward-only cursor over the bytes after the header. It views the caller's bytes without
// copying them, so they must outlive it.
class Body {
public:
    Body(std::string_view inBytes, Encoding inEncoding) : bytes(inBytes), encoding(inEncoding) {}

    // Takes the next value and moves past it; false means that the data ended or that a word was
    // no number. `infinite` is handed to parseFloat for text float32 only, so for doubles and
    // binary floats the caller must test the value itself.
    bool read(Scalar type, Value& value, bool& infinite) {
        if (encoding == Encoding::ascii) {
            const std::string_view word = nextToken();
            if (word.empty())
                return false;
            // Parsed straight to float: going through a double first could round twice and miss
            // the nearest float.
            if (type == Scalar::float32) {
                value.isSingle = true;
                if (!parseFloat(word, value.single, infinite))
                    return false;
                value.number = value.single;
                return true;
            }
            if (isFloating(type))
                return parseDouble(word, value.number);
            std::int64_t integer = 0;
            if (!parseInteger(word, integer))
                return false;
            value.number = static_cast<double>(integer);
            return true;
        }
        const std::size_t size = sizeOf(type);
        // `position` never passes the end, so this subtraction can't wrap, and nothing is consumed
        // when the value doesn't fit.
        if (bytes.size() - position < size)
            return false;
        std::uint64_t bits = 0;
        for (std::size_t i = 0; i < size; ++i) {
            const auto byte = static_cast<std::uint8_t>(bytes[position + i]);
            // Assembles the value by shifts, so the machine's own byte order plays no part. The
            // bytes 01 02 as uint16 give 0x0201 = 513 in little-endian and 0x0102 = 258 in
            // big-endian.
            const std::size_t shift = encoding == Encoding::little ? i : size - 1 - i;
            bits |= static_cast<std::uint64_t>(byte) << (8 * shift);
        }
        position += size;
        // `bits` is zero-extended, which suits the unsigned types as it is. The signed ones are
        // first narrowed to their own width to get the sign back: int8 0xFF becomes -1, not 255.
        switch (type) {
        case Scalar::int8:
            value.number = static_cast<std::int8_t>(bits);
            break;
        case Scalar::uint8:
        case Scalar::uint16:
        case Scalar::uint32:
            value.number = static_cast<double>(bits);
            break;
        case Scalar::int16:
            value.number = static_cast<std::int16_t>(bits);
            break;
        case Scalar::int32:
            value.number = static_cast<std::int32_t>(bits);
            break;
        case Scalar::float32:
            value.single = std::bit_cast<float>(static_cast<std::uint32_t>(bits));
            value.isSingle = true;
            // Widening a float to a double is exact, so `number` and `single` hold the same value.
            value.number = value.single;
            break;
        case Scalar::float64:
            value.number = std::bit_cast<double>(bits);
            break;
        case Scalar::none:
            return false;
        }
        return true;
    }

    // Whether `count` rows of at least `rowBytes` bytes (binary) or `rowWords` words (text)
    // can still follow.
    bool canHold(std::uint64_t count, std::uint64_t rowBytes, std::uint64_t rowWords) const {
        const std::uint64_t left = bytes.size() - position;
        // In text each word takes at least one character and a separator, hence 2 bytes; the + 1
        // allows for a last word without a separator. "0 1" has 3 bytes and 3 / 2 + 1 = 2 one-word
        // rows. This is only an upper bound: a real shortage shows when read fails.
        if (encoding == Encoding::ascii)
            return rowWords == 0 || count <= left / (2 * rowWords) + 1;
        // The zero test also keeps the division from failing for an element without properties.
        return rowBytes == 0 || count <= left / rowBytes;
    }

private:
    // Line ends count as ordinary blanks, so a row of text may span several lines. Returns an
    // empty view at the end of the data.
    std::string_view nextToken() {
        // strchr also finds the terminating '\0' of its own string, so a zero byte would pass for
        // a blank without the second test. As it is, a zero byte isn't skipped and ends the word
        // below, so the next token is empty and read fails.
        while (position < bytes.size() && std::strchr(" \t\r\n\f\v", bytes[position]) != nullptr &&
               bytes[position] != '\0')
            ++position;
        const std::size_t start = position;
        while (position < bytes.size() && std::strchr(" \t\r\n\f\v", bytes[position]) == nullptr)
            ++position;
        return bytes.substr(start, position - start);
    }

    std::string_view bytes;
    Encoding encoding;
    std::size_t position = 0;
};

// The declared type picks the scale: 1 in a float property is full intensity (255), 1 in a uchar
// property is 1 out of 255. Integers outside the range are clamped, so a ushort 300 gives 255 and
// a char -1 gives 0.
int channelOf(const Value& value, Scalar type) {
    if (isFloating(type))
        return unitColour(value.number);
    if (!(value.number > 0))
        return 0;
    return value.number >= 255 ? 255 : static_cast<int>(value.number);
}

// Fills `encoding` and `elements`, and on success leaves `lines` just after the end_header line,
// so that lines.rest() is the body. In a binary file the very next byte is data.
bool readHeader(LineReader& lines, Encoding& encoding, std::vector<Element>& elements,
                ExchangeError& error) {
    std::string_view line;
    if (!lines.next(line) || line != "ply")
        return malformed(error, 1, "la première ligne n'est pas « ply »");
    bool formatGiven = false;
    while (lines.next(line)) {
        std::string_view rest = line;
        const std::string_view keyword = nextWord(rest);
        if (keyword == "end_header") {
            // Without a format line, a binary body would be taken for text, the caller's starting
            // value.
            if (!formatGiven)
                return malformed(error, lines.lineNumber(), "la ligne « format » manque");
            return true;
        }
        if (keyword == "format") {
            // Only the encoding name is read; the version number after it is ignored.
            const std::string_view kind = nextWord(rest);
            if (kind == "ascii")
                encoding = Encoding::ascii;
            else if (kind == "binary_little_endian")
                encoding = Encoding::little;
            else if (kind == "binary_big_endian")
                encoding = Encoding::big;
            else
                return malformed(error, lines.lineNumber(), "format inconnu");
            formatGiven = true;
        } else if (keyword == "element") {
            Element element;
            element.name = std::string(nextWord(rest));
            std::int64_t count = 0;
            if (!parseInteger(nextWord(rest), count) || count < 0)
                return malformed(error, lines.lineNumber(), "un élément n'a pas de nombre");
            element.count = static_cast<std::uint64_t>(count);
            elements.push_back(std::move(element));
        } else if (keyword == "property") {
            // A property belongs to the last element declared, so there must be one already.
            if (elements.empty())
                return malformed(error, lines.lineNumber(), "une propriété précède tout élément");
            Property property;
            std::string_view type = nextWord(rest);
            if (type == "list") {
                // "list uchar int vertex_indices" gives the count type uchar, the item type int,
                // then the name. A floating count type is refused because a count must be whole.
                property.countType = scalarNamed(nextWord(rest));
                type = nextWord(rest);
                if (property.countType == Scalar::none || isFloating(property.countType))
                    return malformed(error, lines.lineNumber(), "type de liste inconnu");
            }
            property.type = scalarNamed(type);
            property.name = std::string(nextWord(rest));
            // Checks plain properties and list items alike, since `type` holds the item type after
            // "list".
            if (property.type == Scalar::none)
                return malformed(error, lines.lineNumber(), "type de propriété inconnu");
            elements.back().properties.push_back(std::move(property));
        } else if (keyword != "comment" && keyword != "obj_info" && !keyword.empty()) {
            return malformed(error, lines.lineNumber(), "ligne d'en-tête inconnue");
        }
    }
    return malformed(error, lines.lineNumber(), "la ligne « end_header » manque");
}

} // namespace

// Elements may come in either order: a face element before the vertices works because corners are
// kept as plain indices and not resolved here.
bool readPly(std::string_view bytes, FileMesh& mesh, ExchangeError& error) {
    LineReader lines(bytes);
    Encoding encoding = Encoding::ascii;
    std::vector<Element> elements;
    if (!readHeader(lines, encoding, elements, error))
        return false;
    Body body(lines.rest(), encoding);
    const auto truncated = [&error] { return malformed(error, 0, "le fichier est tronqué"); };
    for (const Element& element : elements) {
        const bool isVertex = element.name == "vertex";
        const bool isFace = element.name == "face";
        std::uint64_t rowBytes = 0;
        // Positions of the wanted properties within a row, -1 when absent. Row positions start at
        // 0, so an absent one never matches in the loops below.
        int axis[3] = {-1, -1, -1};
        int channel[3] = {-1, -1, -1};
        int indices = -1;
        for (std::size_t p = 0; p < element.properties.size(); ++p) {
            const Property& property = element.properties[p];
            // The fewest bytes a row can take: a list may be empty, so only its count is added.
            // One uchar list and three uchar colours make 4 bytes, so 100 bytes left can hold at
            // most 25 such faces.
            rowBytes +=
                sizeOf(property.countType == Scalar::none ? property.type : property.countType);
            const int index = static_cast<int>(p);
            if (isVertex && property.countType == Scalar::none) {
                if (property.name == "x")
                    axis[0] = index;
                else if (property.name == "y")
                    axis[1] = index;
                else if (property.name == "z")
                    axis[2] = index;
            }
            if (isFace && property.countType == Scalar::none) {
                if (property.name == "red")
                    channel[0] = index;
                else if (property.name == "green")
                    channel[1] = index;
                else if (property.name == "blue")
                    channel[2] = index;
            }
            // Both spellings of the name are accepted. Other lists of a face are read past without
            // adding corners.
            if (isFace && property.countType != Scalar::none &&
                (property.name == "vertex_indices" || property.name == "vertex_index"))
                indices = index;
        }
        // Checked even when the element announces no rows. This and the next test also mean that
        // only other elements can get past here without properties.
        if (isVertex && (axis[0] < 0 || axis[1] < 0 || axis[2] < 0))
            return malformed(error, 0, "les sommets n'ont pas de propriétés x, y et z");
        if (isFace && indices < 0)
            return malformed(error, 0, "les faces n'ont pas de liste « vertex_indices »");
        // Refuses an impossible count before any row is read, instead of finding out after a long
        // loop.
        if (!body.canHold(element.count, rowBytes, element.properties.size()))
            return malformed(error, 0,
                             "le fichier annonce plus d'éléments « " + element.name +
                                 " » qu'il n'en contient");
        // Rows of no property hold no byte: a huge count of them would only spin.
        if (element.properties.empty())
            continue;
        for (std::uint64_t row = 0; row < element.count; ++row) {
            float xyz[3] = {0, 0, 0};
            int rgb[3] = {0, 0, 0};
            bool infinite = false;
            for (std::size_t p = 0; p < element.properties.size(); ++p) {
                const Property& property = element.properties[p];
                const int index = static_cast<int>(p);
                Value value;
                if (property.countType != Scalar::none) {
                    // A negative count would turn into a huge unsigned one in the conversion
                    // below.
                    if (!body.read(property.countType, value, infinite) || !(value.number >= 0))
                        return truncated();
                    const auto count = static_cast<std::uint64_t>(value.number);
                    // Bounds the item loop by what is left in the body, since a list's count is as
                    // free as an element's.
                    if (!body.canHold(count, sizeOf(property.type), 1))
                        return truncated();
                    for (std::uint64_t item = 0; item < count; ++item) {
                        Value corner;
                        if (!body.read(property.type, corner, infinite)) {
                            mesh.dropFace();
                            return truncated();
                        }
                        // Items may be of any type, floating ones included. An infinity, a NaN or
                        // a fraction such as 2.5 names no vertex and becomes -1; the 4e18 limit
                        // keeps the conversion within the range of std::int64_t.
                        if (index == indices)
                            mesh.addCorner(std::isfinite(corner.number) &&
                                                   corner.number == std::floor(corner.number) &&
                                                   std::fabs(corner.number) < 4e18
                                               ? static_cast<std::int64_t>(corner.number)
                                               : -1);
                    }
                    continue;
                }
                if (!body.read(property.type, value, infinite))
                    return truncated();
                for (int a = 0; a < 3; ++a) {
                    if (index == axis[a]) {
                        // A float32 is taken as it was read; other types are narrowed from the
                        // double.
                        xyz[a] = value.isSingle ? value.single : static_cast<float>(value.number);
                        // Tested after narrowing, on the value that would be stored. Binary floats
                        // and text doubles have had no such test in read.
                        if (!std::isfinite(xyz[a]))
                            infinite = true;
                    }
                    // Colours may come before or after the corner list, so they wait in `rgb`
                    // until the row ends.
                    if (index == channel[a])
                        rgb[a] = channelOf(value, property.type);
                }
            }
            if (isVertex) {
                if (infinite)
                    return notFinite(error, 0);
                mesh.addVertex(xyz[0], xyz[1], xyz[2]);
            } else if (isFace) {
                // All three channels must be declared; a file with only red and green gives faces
                // without colour, not black ones.
                mesh.endFace(channel[0] >= 0 && channel[1] >= 0 && channel[2] >= 0
                                 ? packColour(rgb[0], rgb[1], rgb[2])
                                 : NoColour);
            }
        }
    }
    return true;
}

namespace {

// Lowest byte first whatever the machine: 0x01020304 with size 4 is written as 04 03 02 01.
void appendLittle(std::string& out, std::uint32_t bits, int size) {
    for (int i = 0; i < size; ++i)
        out += static_cast<char>((bits >> (8 * i)) & 0xFF);
}

} // namespace

// The header announces exactly what the loops below write, in the same order: x, y, z per vertex,
// then per face its corner count, corners and three colour bytes. A change to one side needs the
// same change to the other.
std::string writePly(const ExportMesh& mesh, bool ascii) {
    std::string out = "ply\nformat ";
    out += ascii ? "ascii" : "binary_little_endian";
    out += " 1.0\ncomment Kavrel\nelement vertex ";
    appendInteger(out, static_cast<std::int64_t>(mesh.vertexCount()));
    out += "\nproperty float x\nproperty float y\nproperty float z\nelement face ";
    appendInteger(out, static_cast<std::int64_t>(mesh.faceCount()));
    out += "\nproperty list uchar int vertex_indices\nproperty uchar red\nproperty uchar green\n"
           "property uchar blue\nend_header\n";
    // The binary sizes are exact: 12 bytes for three floats, 4 per corner, and 4 per face for the
    // count byte and three colours. The text ones are estimates, and the string grows if they fall
    // short.
    out.reserve(out.size() + mesh.vertexCount() * (ascii ? 40 : 12) +
                mesh.corners.size() * (ascii ? 7 : 4) + mesh.faceCount() * (ascii ? 14 : 4));
    for (std::size_t v = 0; v < mesh.vertexCount(); ++v)
        for (int a = 0; a < 3; ++a) {
            const float value = mesh.positions[3 * v + static_cast<std::size_t>(a)];
            if (ascii) {
                appendFloat(out, value);
                // The third coordinate ends the line, the first two are followed by a blank.
                out += a == 2 ? '\n' : ' ';
            } else {
                // Copies the float's bit pattern, so the value comes back bit for bit when read.
                appendLittle(out, std::bit_cast<std::uint32_t>(value), 4);
            }
        }
    for (std::size_t f = 0; f < mesh.faceCount(); ++f) {
        const auto corners = mesh.face(f);
        const std::int32_t colour = mesh.faceColours[f];
        if (ascii) {
            appendInteger(out, static_cast<std::int64_t>(corners.size()));
            for (const std::int32_t corner : corners) {
                out += ' ';
                appendInteger(out, corner);
            }
            for (const int shift : {16, 8, 0}) {
                out += ' ';
                appendInteger(out, (colour >> shift) & 0xFF);
            }
            out += '\n';
        } else {
            out += static_cast<char>(corners.size());
            for (const std::int32_t corner : corners)
                appendLittle(out, static_cast<std::uint32_t>(corner), 4);
            // Red, green, blue as single bytes with no separator or line end after them; the next
            // face's count follows at once.
            for (const int shift : {16, 8, 0})
                out += static_cast<char>((colour >> shift) & 0xFF);
        }
    }
    return out;
}

} // namespace exchange
