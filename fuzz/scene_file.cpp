// The scene file reader over arbitrary bytes. A file it takes must load into the model
// and come back out as a file that reads to the same contents; a file it refuses must be
// refused as truncated at its end or as damaged at a byte inside it.
#include "scene/scene_file.h"
#include "scene/holders.h"
#include "scene/model.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

bool sameContents(const SceneFileContents& a, const SceneFileContents& b) {
    if (a.vertices.size() != b.vertices.size() || a.faces.size() != b.faces.size())
        return false;
    for (std::size_t i = 0; i < a.vertices.size(); ++i) {
        const auto& u = a.vertices[i];
        const auto& v = b.vertices[i];
        // The model keeps floats, so compare what the model keeps.
        if (static_cast<float>(u.x) != static_cast<float>(v.x) ||
            static_cast<float>(u.y) != static_cast<float>(v.y) ||
            static_cast<float>(u.z) != static_cast<float>(v.z) || u.hidden != v.hidden)
            return false;
    }
    for (std::size_t i = 0; i < a.faces.size(); ++i) {
        const auto& f = a.faces[i];
        const auto& g = b.faces[i];
        if (f.cornerCount != g.cornerCount || f.corners != g.corners || f.red != g.red ||
            f.green != g.green || f.blue != g.blue)
            return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    SceneFileError error;
    const auto contents = parseSceneFile({data, size}, &error);
    if (!contents) {
        const bool placed = (error.kind == SceneFileError::Kind::truncated && error.byte == size) ||
                            (error.kind == SceneFileError::Kind::damaged && error.byte < size);
        if (!placed)
            std::abort();
        return 0;
    }
    buildRetainedScene();
    applySceneFile(*contents);
    if (VertexTable.count != static_cast<int>(contents->vertices.size()) ||
        FaceTable.count != static_cast<int>(contents->faces.size()))
        std::abort();
    const auto again = parseSceneFile(encodeScene());
    if (!again || !sameContents(*contents, *again))
        std::abort();
    return 0;
}
