// Helpers for tests of the scene model and the scene file.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace scene_test {

// Sends the editing operations' redraw requests to the views as start-up does, builds the
// retained-mode scene if needed and empties the model through newScene(), with both
// selections empty and no view marked for redraw.
void resetScene();

// Every orthographic view at the standard pixel size and extent, centred on (0, 0), with
// no redraw marked.
void standardOrthoFraming();

// Hand-written file images: every field is given by the test, little-endian.
class Bytes {
public:
    Bytes& text(std::string_view characters);
    Bytes& byte(int value);
    Bytes& i32(std::int32_t value);
    Bytes& f64(double value);
    // The 33-byte header with this version and these counts.
    Bytes& header(std::int32_t vertices, std::int32_t faces, int version = 1);
    Bytes& vertex(double x, double y, double z, int hidden = 0);
    Bytes& face(std::initializer_list<std::int32_t> corners, int red, int green, int blue);
    std::vector<std::uint8_t> bytes;
};

// A folder of its own under the test output folder, emptied at construction.
std::filesystem::path freshFolder(const std::string& name);
std::vector<std::uint8_t> readFileBytes(const std::filesystem::path& path);
void writeFileBytes(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes);

// Empty when the model and the scene's mesh builder agree: every vertex at its table index
// with its position, every face's corners, normals and colour as the records say, the
// selections consistent with their flags and displayState. Otherwise what differs.
std::string meshMismatch();

// Empty when the FaceTable's corner list of every face (what picking and the moves read)
// says what the face record says: its corner count, each corner's meshVertexIndex, naming
// the vertex the corner points to, and 0 in the unused entries. Otherwise the first face
// that differs. meshMismatch checks this too.
std::string cornerListMismatch();

} // namespace scene_test
