/*
 * Puts the global scene and view state into a known condition, composes scene files byte by byte,
 * and checks the model against the retained-mode mesh. The reset functions write shared globals,
 * so they affect whatever runs next in the same process. The mismatch functions change nothing and
 * return text, where an empty string means agreement.
 */
#include "support/scene_support.h"

#include "scene/editing.h"
#include "scene/holders.h"
#include "scene/model.h"
#include "views/view_window.h"

#include <bit>
#include <fstream>
#include <iterator>
#include <sstream>

namespace scene_test {

void standardOrthoFraming() {
    for (ViewId view = FirstView; view <= LastView; ++view) {
        viewPixelSize[static_cast<std::size_t>(view)] = StandardViewPixelSize;
        viewWorldExtent[static_cast<std::size_t>(view)] = StandardViewWorldExtent;
        viewCentre[static_cast<std::size_t>(view)] = {};
    }
}

// The order matters: the redraw requests are connected and the retained scene exists before
// newScene() empties the model, and the redraw marks are cleared last so that none left by the
// earlier steps remains.
void resetScene() {
    sendRedrawRequestsToTheViews();
    buildRetainedScene();
    newScene();
    for (ViewWindow* view :
         {&topView, &bottomView, &leftView, &rightView, &frontView, &backView, &perspectiveView})
        view->needsRedraw = 0;
}

Bytes& Bytes::text(std::string_view characters) {
    bytes.insert(bytes.end(), characters.begin(), characters.end());
    return *this;
}

// Only the low eight bits are kept, so 256 is written as 0 and -1 as 0xFF.
Bytes& Bytes::byte(int value) {
    bytes.push_back(static_cast<std::uint8_t>(value));
    return *this;
}

// Shifting the unsigned value puts the low byte first whatever the host's byte order: -2 becomes
// FE FF FF FF.
Bytes& Bytes::i32(std::int32_t value) {
    const auto bits = static_cast<std::uint32_t>(value);
    for (int i = 0; i < 4; ++i)
        bytes.push_back(static_cast<std::uint8_t>(bits >> (8 * i)));
    return *this;
}

// The bit pattern is written unchanged, low byte first: 1.0 is 0x3FF0000000000000, so six zero
// bytes are followed by F0 3F.
Bytes& Bytes::f64(double value) {
    const auto bits = std::bit_cast<std::uint64_t>(value);
    for (int i = 0; i < 8; ++i)
        bytes.push_back(static_cast<std::uint8_t>(bits >> (8 * i)));
    return *this;
}

// The text takes 24 bytes, the version 1 and the counts 4 each, 33 in all. The counts are not
// checked against the records appended later, so a test can make them disagree.
Bytes& Bytes::header(std::int32_t vertices, std::int32_t faces, int version) {
    return text("1MarquelleWorkshops 1998").byte(version).i32(vertices).i32(faces);
}

// A record takes 26 bytes: the 0x7F mark, three doubles and the hidden flag.
Bytes& Bytes::vertex(double x, double y, double z, int hidden) {
    return byte(0x7F).f64(x).f64(y).f64(z).byte(hidden);
}

// The corner count comes from the list itself, and the record takes 8 + 4 * corners bytes, so 20
// for a triangle. Corner indices are not checked.
Bytes& Bytes::face(std::initializer_list<std::int32_t> corners, int red, int green, int blue) {
    byte(0x7E).i32(static_cast<std::int32_t>(corners.size()));
    for (const std::int32_t corner : corners)
        i32(corner);
    return byte(red).byte(green).byte(blue);
}

// The name has to be relative and not empty: an empty one would stand for the whole output folder,
// and an absolute one would replace it. Using a name again deletes what the earlier use left
// there.
std::filesystem::path freshFolder(const std::string& name) {
    const std::filesystem::path folder = std::filesystem::path(KAVREL_TEST_OUTPUT_DIR) / name;
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    return folder;
}

// A file that cannot be opened gives an empty vector, the same as an empty file.
std::vector<std::uint8_t> readFileBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeFileBytes(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

std::string cornerListMismatch() {
    for (int i = 0; i < FaceTable.count; ++i) {
        const Face& f = FaceTable[i];
        const CornerList& listed = FaceTable.digest(i);
        bool matches = listed.count == f.vertexCount;
        // All slots are visited, not just those in use, so leftovers from a longer face are found:
        // for a triangle, slots 3 and up have to be 0.
        for (std::size_t c = 0; c < MaxFaceVertices; ++c) {
            const bool used = c < static_cast<std::size_t>(f.vertexCount);
            if (listed.corner[c] != (used ? f.meshVertexIndex[c] : 0) ||
                (used && &VertexTable[listed.corner[c]] != f.vertices[c]))
                matches = false;
        }
        if (!matches)
            return "face " + std::to_string(i) + " corner list; ";
    }
    return "";
}

// Differences are gathered into one text instead of stopping at the first, except that a missing
// mesh builder ends the check at once.
std::string meshMismatch() {
    std::ostringstream out;
    out << cornerListMismatch();
    const MeshHolder& holder = sceneMeshHolder();
    const rm::IDirect3DRMMeshBuilder* builder = holder.meshBuilder;
    if (builder == nullptr)
        return "no mesh builder";
    // Only a shortage is reported; the builder may hold more vertices than the table.
    if (builder->GetVertexCount() < VertexTable.count)
        out << "mesh builder has " << builder->GetVertexCount() << " vertices; ";
    for (int i = 0; i < VertexTable.count; ++i) {
        const Vertex& v = VertexTable[i];
        if (v.meshIndex != i || v.owner != &holder) {
            out << "vertex " << i << " meshIndex " << v.meshIndex << "; ";
            continue;
        }
        const rm::D3DVECTOR p = builder->vertex(i);
        // Comparing bits instead of values tells -0.0 from 0.0 and lets a NaN match the identical
        // NaN.
        if (std::bit_cast<std::uint32_t>(p.x) != std::bit_cast<std::uint32_t>(v.x) ||
            std::bit_cast<std::uint32_t>(p.y) != std::bit_cast<std::uint32_t>(v.y) ||
            std::bit_cast<std::uint32_t>(p.z) != std::bit_cast<std::uint32_t>(v.z))
            out << "vertex " << i << " position; ";
        // A selected vertex has to show state 2 and any other state 1.
        if (v.displayState != (VertexSelection.contains(i) ? 2 : 1))
            out << "vertex " << i << " displayState; ";
    }
    for (int k = 0; k < VertexSelection.count; ++k)
        if (!VertexSelection.contains(VertexSelection[k]))
            out << "vertex selection flag " << k << "; ";
    // An entry also has to lie inside the table, which catches a selection that outlived its face.
    for (int k = 0; k < FaceSelection.count; ++k)
        if (!FaceSelection.contains(FaceSelection[k]) || FaceSelection[k] >= FaceTable.count)
            out << "face selection entry " << k << "; ";
    for (int i = 0; i < FaceTable.count; ++i) {
        const Face& f = FaceTable[i];
        // The checks below go through meshFace, so an incomplete face is reported once and
        // skipped.
        if (f.vertexCount < 3 || f.owner != &holder || f.meshFace == nullptr) {
            out << "face " << i << " incomplete; ";
            continue;
        }
        if (builder->face(f.faceIndex) != f.meshFace)
            out << "face " << i << " not at its faceIndex; ";
        if (f.meshFace->GetVertexCount() != f.vertexCount)
            out << "face " << i << " corner count; ";
        for (int c = 0; c < f.vertexCount; ++c) {
            const auto slot = static_cast<std::size_t>(c);
            if (f.meshFace->vertexIndex(c) != f.meshVertexIndex[slot] ||
                f.vertices[slot]->meshIndex != f.meshVertexIndex[slot] ||
                f.meshFace->normalIndex(c) != f.normalIndex[slot])
                out << "face " << i << " corner " << c << "; ";
            const rm::D3DVECTOR n = builder->normal(f.normalIndex[slot]);
            // NaN is the one value that differs from itself, so this finds it in any component.
            if (n.x != n.x || n.y != n.y || n.z != n.z)
                out << "face " << i << " NaN normal; ";
        }
        const rm::D3DVECTOR colour = f.meshFace->colour();
        // The mesh face has to hold exactly the record's component divided by 255, with no
        // tolerance.
        if (colour.x != static_cast<float>(f.red / 255) ||
            colour.y != static_cast<float>(f.green / 255) ||
            colour.z != static_cast<float>(f.blue / 255))
            out << "face " << i << " colour; ";
    }
    return out.str();
}

} // namespace scene_test
