// OFF: positions, polygons and a colour after each face's corners.
#include "exchange/mesh.h"

#include "scene/model.h"

#include <algorithm>

namespace exchange {

namespace {

// The next line that holds anything but a comment, without the comment.
bool nextContentLine(LineReader& lines, std::string_view& content) {
    // Blank lines and lines holding only a comment are passed over, while the LineReader still
    // counts them, so line numbers in errors stay those of the file. On false, `content` holds
    // nothing usable.
    std::string_view line;
    while (lines.next(line)) {
        const std::size_t hash = line.find('#');
        content = hash == std::string_view::npos ? line : line.substr(0, hash);
        if (content.find_first_not_of(" \t\f\v") != std::string_view::npos)
            return true;
    }
    return false;
}

// Judges the spelling, not the value: "1" is an integer, while "1.0" and "1e0" are fractional.
bool looksFractional(std::string_view word) {
    return word.find_first_of(".eE") != std::string_view::npos;
}

// The colour the words after a face's corners give: three integers 0 to 255 or three
// numbers 0 to 1 (an alpha after them is ignored); anything else gives none.
std::int32_t faceColour(std::string_view rest) {
    // Room for an alpha, which is stored but not used; the loop stops at four words, so longer
    // lines can't overrun the array.
    std::string_view words[4];
    int count = 0;
    for (std::string_view word = nextWord(rest); !word.empty() && count < 4; word = nextWord(rest))
        words[count++] = word;
    // One or two words, such as a lone colour index, are no colour.
    if (count < 3)
        return NoColour;
    // One fractional word puts all three on the 0 to 1 scale: "1 0 0.5" gives 255, 0, 128, whereas
    // "1 0 0" is read as 1, 0, 0 out of 255.
    const bool fractional = std::any_of(words, words + 3, looksFractional);
    int channels[3];
    for (int i = 0; i < 3; ++i) {
        double value = 0;
        if (!parseDouble(words[i], value))
            return NoColour;
        channels[i] =
            fractional ? unitColour(value) : static_cast<int>(std::clamp(value, 0.0, 255.0));
    }
    return packColour(channels[0], channels[1], channels[2]);
}

} // namespace

// Goes through the file in its fixed order: keyword, counts, one content line per vertex, then one
// per face. Corners are passed on as written, without a check against the vertex count.
bool readOff(std::string_view bytes, FileMesh& mesh, ExchangeError& error) {
    LineReader lines(bytes);
    std::string_view line;
    if (!nextContentLine(lines, line))
        return malformed(error, 0, "le fichier est vide");
    std::string_view keyword = nextWord(line);
    // COFF, NOFF, STOFF and the like carry more per vertex than the position we read.
    if (!keyword.ends_with("OFF") || keyword.find('4') != std::string_view::npos ||
        keyword.starts_with('n'))
        return malformed(error, lines.lineNumber(), "la première ligne n'est pas « OFF »");
    // The counts may follow the keyword on its own line ("OFF 8 6 12") or stand on the next
    // content line. nextWord has already consumed the keyword, so `line` holds only what is left.
    if (line.find_first_not_of(" \t\f\v") == std::string_view::npos &&
        !nextContentLine(lines, line))
        return malformed(error, lines.lineNumber(), "les nombres de sommets et de faces manquent");
    std::int64_t vertexCount = 0;
    std::int64_t faceCount = 0;
    // Only two numbers are read; the edge count that usually follows is ignored.
    if (!parseInteger(nextWord(line), vertexCount) || !parseInteger(nextWord(line), faceCount) ||
        vertexCount < 0 || faceCount < 0)
        return malformed(error, lines.lineNumber(), "les nombres de sommets et de faces manquent");
    // Each vertex takes at least 6 bytes ("0 0 0\n") and each face 8 ("3 0 1 2\n").
    const std::uint64_t left = lines.rest().size();
    const auto vertices = static_cast<std::uint64_t>(vertexCount);
    // Bounds the loops below before they start. The vertex test comes first because the
    // subtraction in the second is unsigned and would wrap if the vertices alone exceeded `left`.
    // With 600 bytes left and 50 vertices, 50 <= 100 passes and (600 - 300) / 8 allows 37 faces.
    if (vertices > left / 6 || static_cast<std::uint64_t>(faceCount) > (left - vertices * 6) / 8)
        return malformed(error, lines.lineNumber(),
                         "le fichier annonce plus de sommets ou de faces qu'il n'en contient");
    for (std::int64_t v = 0; v < vertexCount; ++v) {
        if (!nextContentLine(lines, line))
            return malformed(error, lines.lineNumber(), "le fichier est tronqué");
        float xyz[3];
        bool infinite = false;
        for (float& value : xyz)
            if (!parseFloat(nextWord(line), value, infinite))
                return malformed(error, lines.lineNumber(), "un sommet n'a pas trois nombres");
        if (infinite)
            return notFinite(error, lines.lineNumber());
        mesh.addVertex(xyz[0], xyz[1], xyz[2]);
    }
    for (std::int64_t f = 0; f < faceCount; ++f) {
        if (!nextContentLine(lines, line))
            return malformed(error, lines.lineNumber(), "le fichier est tronqué");
        std::int64_t corners = 0;
        if (!parseInteger(nextWord(line), corners) || corners < 0)
            return malformed(error, lines.lineNumber(),
                             "une face ne commence pas par son nombre de coins");
        // A corner count far too large ends at the first missing word, since an empty word is no
        // number, so the line's length bounds this loop.
        for (std::int64_t c = 0; c < corners; ++c) {
            std::int64_t index = 0;
            if (!parseInteger(nextWord(line), index)) {
                mesh.dropFace();
                return malformed(error, lines.lineNumber(), "une face a moins de coins qu'annoncé");
            }
            mesh.addCorner(index);
        }
        // The corners have been consumed from `line`, so only the colour words, if there are any,
        // remain.
        mesh.endFace(faceColour(line));
    }
    return true;
}

// Writes the edge count as 0, which readOff doesn't look at, and keeps corners counted from 0 as
// the mesh has them.
std::string writeOff(const ExportMesh& mesh) {
    std::string out = "OFF\n";
    appendInteger(out, static_cast<std::int64_t>(mesh.vertexCount()));
    out += ' ';
    appendInteger(out, static_cast<std::int64_t>(mesh.faceCount()));
    out += " 0\n";
    for (std::size_t v = 0; v < mesh.vertexCount(); ++v) {
        appendFloat(out, mesh.positions[3 * v]);
        out += ' ';
        appendFloat(out, mesh.positions[3 * v + 1]);
        out += ' ';
        appendFloat(out, mesh.positions[3 * v + 2]);
        out += '\n';
    }
    for (std::size_t f = 0; f < mesh.faceCount(); ++f) {
        const auto corners = mesh.face(f);
        appendInteger(out, static_cast<std::int64_t>(corners.size()));
        for (const std::int32_t corner : corners) {
            out += ' ';
            appendInteger(out, corner);
        }
        const std::int32_t colour = mesh.faceColours[f];
        // Red, green, blue from the high byte down. Written as plain integers without a '.', they
        // are read back by faceColour on the 0 to 255 scale.
        for (const int shift : {16, 8, 0}) {
            out += ' ';
            appendInteger(out, (colour >> shift) & 0xFF);
        }
        out += '\n';
    }
    return out;
}

} // namespace exchange
