/*
 * Gives the scene, frame, light and mesh holders bodies that touch no state. Every int function
 * returns 0 whatever its arguments, so that result tells a caller nothing about the objects passed
 * in, and the release functions do nothing.
 */
#include "retained/holders.h"

// Placeholder bodies until the engine objects are in.
FrameHolder::~FrameHolder() = default;
int FrameHolder::createFrame(SceneRoot&, FrameHolder&) {
    return 0;
}
int FrameHolder::setRotation(int, int, int) {
    return 0;
}
int FrameHolder::rotateBy(int, int, int) {
    return 0;
}
int FrameHolder::translateBy(double, double, double) {
    return 0;
}
int FrameHolder::addVisual(MeshHolder&) {
    return 0;
}
void FrameHolder::releaseFrame() {}
SceneRoot::~SceneRoot() = default;
int SceneRoot::createScene() {
    return 0;
}
LightHolder::~LightHolder() = default;
int LightHolder::createLight(SceneRoot&, int, float, float, float) {
    return 0;
}
int LightHolder::rotateBy(int, int, int) {
    return 0;
}
int LightHolder::translateBy(double, double, double) {
    return 0;
}
// Empty, so a call before createLight or a second call changes nothing.
void LightHolder::releaseLight() {}
MeshHolder::~MeshHolder() = default;
int MeshHolder::createMeshBuilder(SceneRoot&) {
    return 0;
}
void MeshHolder::releaseMeshBuilder() {}
int buildRetainedScene() {
    return 0;
}
