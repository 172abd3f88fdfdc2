// Every format's import over arbitrary bytes: the first byte picks the format, the rest is
// the file. An import either refuses with a reason and the tables as they were, or adds a
// mesh the model and the mesh builder agree on, with every face of 3 to 8 corners.
#include "exchange/exchange.h"
#include "scene/editing.h"
#include "scene/holders.h"
#include "scene/model.h"
#include "support/scene_support.h"

#include <array>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    using exchange::Format;
    constexpr std::array formats{Format::obj, Format::ply,  Format::off,
                                 Format::stl, Format::gltf, Format::glb};
    const Format format = formats[data[0] % formats.size()];
    scene_test::resetScene();
    const std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);
    exchange::ImportReport report;
    exchange::ExchangeError error;
    // No folder: companions are never looked for, so the run reads no file.
    if (!exchange::importMeshBytes(bytes, format, "", false, &report, &error)) {
        if (VertexTable.count != 0 || FaceTable.count != 0 ||
            exchange::exchangeErrorReason(error).empty())
            std::abort();
        return 0;
    }
    if (VertexTable.count != report.vertices || FaceTable.count != report.faces)
        std::abort();
    for (int i = 0; i < FaceTable.count; ++i)
        if (FaceTable[i].vertexCount < 3 || FaceTable[i].vertexCount > MaxFaceVertices)
            std::abort();
    if (!scene_test::meshMismatch().empty())
        std::abort();
    return 0;
}
