// glTF 2.0, text and binary.
#include "exchange/mesh.h"

namespace exchange {

bool readGltf(std::string_view, bool, const std::string&, FileMesh&, ExchangeError& error) {
    error.kind = ExchangeError::Kind::unsupported;
    error.detail = "glTF";
    return false;
}

std::string writeGltf(const ExportMesh&, bool) {
    return {};
}

} // namespace exchange
