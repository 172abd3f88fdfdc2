#include "scene/scene_file.h"

// Placeholder bodies, filled in next.
std::optional<SceneFileContents> parseSceneFile(std::span<const std::uint8_t>) {
    return {};
}
void applySceneFile(const SceneFileContents&) {}
std::vector<std::uint8_t> encodeScene() {
    return {};
}
int writeSceneFile(const char*) {
    return 0;
}
int readSceneFile(const char*) {
    return 0;
}
