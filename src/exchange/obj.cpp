// Wavefront OBJ and its MTL file: positions, polygons and one material per face colour.
#include "exchange/mesh.h"

#include <map>

namespace exchange {

namespace {

// Reads OBJ text into a FileMesh and writes an ExportMesh back as OBJ text with its material text.
// The reader goes through the file once: v lines store vertices, f lines add corners and close a
// face with the colour in force, and usemtl changes that colour by looking a name up among the
// materials that mtllib lines have loaded so far. Line order therefore matters: a material must be
// loaded before it is used. The writer names each material after its colour, so both texts agree
// without a shared table.
std::string_view trimmed(std::string_view text) {
    constexpr std::string_view Blanks = " \t\f\v";
    const std::size_t start = text.find_first_not_of(Blanks);
    // With nothing but blanks, `start` is npos and substr would throw, so the empty view is
    // returned first.
    if (start == std::string_view::npos)
        return {};
    return text.substr(start, text.find_last_not_of(Blanks) - start + 1);
}

// A line that starts with '#' gives an empty view, so its keyword is empty and matches no branch
// of the readers.
std::string_view withoutComment(std::string_view line) {
    const std::size_t hash = line.find('#');
    return hash == std::string_view::npos ? line : line.substr(0, hash);
}

// The colours of the materials of an MTL file that give a Kd.
void readMaterials(std::string_view text, std::map<std::string, std::int32_t, std::less<>>& out) {
    LineReader lines(text);
    std::string_view line;
    std::string current;
    // Stays false until the first newmtl, so that a Kd before it is not stored under an empty
    // name.
    bool named = false;
    while (lines.next(line)) {
        std::string_view rest = withoutComment(line);
        const std::string_view keyword = nextWord(rest);
        if (keyword == "newmtl") {
            current = std::string(trimmed(rest));
            named = true;
        } else if (keyword == "Kd" && named) {
            double rgb[3];
            bool ok = true;
            // Once one word fails, the && skips the remaining parses, and `rgb` is not used.
            for (double& c : rgb)
                ok = ok && parseDouble(nextWord(rest), c);
            // A material without a usable Kd stays out of the map, and usemtl then finds no colour
            // for it. A second Kd in one material replaces the first.
            if (ok)
                out[current] =
                    packColour(unitColour(rgb[0]), unitColour(rgb[1]), unitColour(rgb[2]));
        }
    }
}

} // namespace

bool readObj(std::string_view bytes, const std::string& folder, FileMesh& mesh,
             ExchangeError& error) {
    // Shared by all the mtllib lines of the file; a name defined again takes the later colour.
    // std::less<> lets usemtl search with a string_view without building a string.
    std::map<std::string, std::int32_t, std::less<>> materials;
    std::int32_t colour = NoColour;
    LineReader lines(bytes);
    std::string_view line;
    while (lines.next(line)) {
        std::string_view rest = withoutComment(line);
        const std::string_view keyword = nextWord(rest);
        if (keyword == "v") {
            float xyz[3];
            bool infinite = false;
            for (float& value : xyz)
                if (!parseFloat(nextWord(rest), value, infinite))
                    return malformed(error, lines.lineNumber(), "un sommet n'a pas trois nombres");
            // Tested after the loop, so a word that is no number is reported as malformed even
            // when an earlier coordinate was infinite.
            if (infinite)
                return notFinite(error, lines.lineNumber());
            mesh.addVertex(xyz[0], xyz[1], xyz[2]);
        } else if (keyword == "f") {
            // Negative indices are resolved here, against the vertices read up to this line,
            // because they would mean something else later on. After 8 vertices, -1 gives corner
            // 7, -8 gives corner 0, and -9 names nothing and gives -1.
            for (std::string_view word = nextWord(rest); !word.empty(); word = nextWord(rest)) {
                // v, v/vt, v//vn or v/vt/vn: only the position counts.
                const std::string_view position = word.substr(0, word.find('/'));
                std::int64_t index = 0;
                if (!parseInteger(position, index)) {
                    mesh.dropFace();
                    return malformed(error, lines.lineNumber(),
                                     "un coin de face n'est pas un numéro de sommet");
                }
                // 1 names the first vertex, -1 the last one read so far, 0 none.
                if (index > 0)
                    mesh.addCorner(index - 1);
                else if (index < 0 && index >= -mesh.vertexCount)
                    mesh.addCorner(mesh.vertexCount + index);
                else
                    mesh.addCorner(-1);
            }
            mesh.endFace(colour);
        } else if (keyword == "usemtl") {
            // An unknown name resets the colour to NoColour; the faces that follow don't keep the
            // previous material's colour.
            const auto found = materials.find(trimmed(rest));
            colour = found == materials.end() ? NoColour : found->second;
        } else if (keyword == "mtllib") {
            // The whole rest of the line is one file name, so a name with blanks inside it works.
            const std::string_view name = trimmed(rest);
            std::string text;
            ExchangeError companion;
            if (readCompanion(folder, name, text, companion)) {
                readMaterials(text, materials);
            } else {
                // A missing material file doesn't fail the import: the faces are kept without its
                // colours and the report names the file. With several missing, the last name
                // stays.
                mesh.notes.companionMissing = true;
                mesh.notes.companion = std::string(name);
            }
        }
        // vt, vn, o, g, s, l, p and the rest say nothing the model keeps.
    }
    return true;
}

namespace {

// 0xFF8000 gives "colour_255_128_0". The underscores keep 1, 12 apart from 11, 2, so two colours
// never share a name.
std::string materialName(std::int32_t colour) {
    return "colour_" + std::to_string((colour >> 16) & 0xFF) + '_' +
           std::to_string((colour >> 8) & 0xFF) + '_' + std::to_string(colour & 0xFF);
}

// 51 is written as 0.2, and round(0.2 * 255) gives 51 again.
void appendUnit(std::string& out, int channel) {
    // Nine significant digits: round(value * 255) gives the channel back.
    appendFloat(out, static_cast<float>(channel / 255.0));
}

} // namespace

std::string writeObj(const ExportMesh& mesh, std::string_view materialFile,
                     std::string& materials) {
    std::string out = "# Kavrel\nmtllib ";
    out += materialFile;
    out += '\n';
    out.reserve(out.size() + mesh.vertexCount() * 40 + mesh.corners.size() * 7);
    for (std::size_t v = 0; v < mesh.vertexCount(); ++v) {
        out += "v ";
        appendFloat(out, mesh.positions[3 * v]);
        out += ' ';
        appendFloat(out, mesh.positions[3 * v + 1]);
        out += ' ';
        appendFloat(out, mesh.positions[3 * v + 2]);
        out += '\n';
    }
    materials = "# Kavrel\n";
    // Colours whose material is already in `materials`. For faces red, blue, red, `out` gets three
    // usemtl lines but `materials` only two newmtl blocks.
    std::map<std::int32_t, bool> written;
    // No face of an ExportMesh has NoColour, so the first face always differs from it and writes a
    // usemtl line.
    std::int32_t current = NoColour;
    for (std::size_t f = 0; f < mesh.faceCount(); ++f) {
        const std::int32_t colour = mesh.faceColours[f];
        // Faces keep their order: a run of one colour is one group.
        if (colour != current) {
            current = colour;
            out += "usemtl " + materialName(colour) + '\n';
            if (!written[colour]) {
                written[colour] = true;
                materials += "newmtl " + materialName(colour) + "\nKd ";
                appendUnit(materials, (colour >> 16) & 0xFF);
                materials += ' ';
                appendUnit(materials, (colour >> 8) & 0xFF);
                materials += ' ';
                appendUnit(materials, colour & 0xFF);
                materials += '\n';
            }
        }
        out += 'f';
        for (const std::int32_t corner : mesh.face(f)) {
            out += ' ';
            // OBJ counts vertices from 1, the mesh from 0; readObj subtracts the 1 again.
            appendInteger(out, corner + 1);
        }
        out += '\n';
    }
    return out;
}

} // namespace exchange
