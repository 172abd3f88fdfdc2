#include "scene/model.h"

#include "retained/holders.h"

// Placeholder bodies until the engine objects are in.
void Vertex::attach(MeshHolder& holder, double px, double py, double pz, int index) {
    owner = &holder;
    x = static_cast<float>(px);
    y = static_cast<float>(py);
    z = static_cast<float>(pz);
    tableIndex = index;
}
void Vertex::moveBy(double, double, double) {}
Face::~Face() = default;
int Face::attach(MeshHolder&) {
    return 1;
}
int Face::addVertex(Vertex&) {
    return 0;
}
void Face::setColour(int, int, int) {}
void Face::storeColour(int, int, int) {}
void Face::applyColour() {}
void Face::computeNormal() {}
int Face::rebuild(MeshHolder&) {
    return 1;
}
double Face::minX() const {
    return 0;
}
double Face::maxX() const {
    return 0;
}
double Face::minY() const {
    return 0;
}
double Face::maxY() const {
    return 0;
}
double Face::minZ() const {
    return 0;
}
double Face::maxZ() const {
    return 0;
}
MeshHolder& sceneMeshHolder() {
    return *meshHolderTable[0];
}
int appendVertex(double, double, double) {
    return 0;
}
void clearVertexSelection() {}
void toggleVertexSelection(int) {}
void clearFaceSelection() {}
void selectFace(int) {}
void hideSelectedVertices() {}
void showAllVertices() {}
void setVertexSelectionList(std::span<const int>) {}
