/*
 * Builds the engine's scene from the top down: SceneRoot makes the engine object and root frame,
 * each FrameHolder hangs its frame under its parent's, and lights and mesh builders are then
 * attached to frames. Each creation uses the object above it, so the order in buildRetainedScene
 * matters. Frames turn and move through two shared helpers, and a light is placed by moving its
 * carrier frame. A result of 0 does not undo the steps that had already succeeded.
 */
#include "scene/holders.h"

using platform::FAILED;
using platform::SUCCEEDED;

namespace {

using rm::degreesToRadians;

// Only the x turn uses `first`; y and z always add to what it left. With D3DRMCOMBINE_REPLACE, the
// angles (0, 90, 0) still need the x turn of 0 degrees, because it is what discards the old
// transform before the 90 about y.
int turn(rm::IDirect3DRMFrame* frame, rm::D3DRMCOMBINETYPE first, int ax, int ay, int az) {
    if (frame == nullptr)
        return 0;
    if (FAILED(frame->AddRotation(first, 1, 0, 0, degreesToRadians(ax))))
        return 0;
    if (FAILED(frame->AddRotation(rm::D3DRMCOMBINE_AFTER, 0, 1, 0, degreesToRadians(ay))))
        return 0;
    if (FAILED(frame->AddRotation(rm::D3DRMCOMBINE_AFTER, 0, 0, 1, degreesToRadians(az))))
        return 0;
    return 1;
}

int move(rm::IDirect3DRMFrame* frame, double x, double y, double z) {
    if (frame == nullptr)
        return 0;
    return SUCCEEDED(frame->AddTranslation(rm::D3DRMCOMBINE_AFTER, static_cast<rm::D3DVALUE>(x),
                                           static_cast<rm::D3DVALUE>(y),
                                           static_cast<rm::D3DVALUE>(z)))
               ? 1
               : 0;
}

} // namespace

FrameHolder::~FrameHolder() {
    releaseFrame();
}

void FrameHolder::releaseFrame() {
    platform::releaseAndClear(frame);
}

int FrameHolder::createFrame(SceneRoot& inScene, FrameHolder& inParent) {
    scene = &inScene;
    parent = &inParent;
    if (frame != nullptr) {
        // A camera or light carrier made anew at every opening of a view would otherwise
        // stay in the scene for good.
        if (rm::IDirect3DRMFrame* oldParent = frame->parent())
            oldParent->DeleteChild(frame);
        // Comes after DeleteChild, which needs the pointer this clears.
        releaseFrame();
    }
    if (scene->rm == nullptr)
        return 0;
    // The parent's frame must exist by now: a null parent is what createScene passes to make the
    // root itself.
    return SUCCEEDED(scene->rm->CreateFrame(parent->frame, &frame)) ? 1 : 0;
}

int FrameHolder::setRotation(int ax, int ay, int az) {
    return turn(frame, rm::D3DRMCOMBINE_REPLACE, ax, ay, az);
}

int FrameHolder::rotateBy(int ax, int ay, int az) {
    return turn(frame, rm::D3DRMCOMBINE_AFTER, ax, ay, az);
}

int FrameHolder::translateBy(double x, double y, double z) {
    return move(frame, x, y, z);
}

int FrameHolder::addVisual(MeshHolder& meshHolder) {
    if (frame == nullptr || meshHolder.meshBuilder == nullptr)
        return 0;
    return SUCCEEDED(frame->AddVisual(meshHolder.meshBuilder)) ? 1 : 0;
}

SceneRoot::~SceneRoot() {
    if (root.frame != nullptr) {
        // Released here because root's own destructor runs only after this body, when the engine
        // object is already gone.
        root.releaseFrame();
        root.scene = nullptr;
    }
    platform::releaseAndClear(rm);
}

int SceneRoot::createScene() {
    if (rm != nullptr) {
        root.releaseFrame();
        root.scene = nullptr;
        platform::releaseAndClear(rm);
    }
    if (FAILED(rm::Direct3DRMCreate(&rm)))
        return 0;
    if (FAILED(rm->CreateFrame(nullptr, &root.frame)))
        return 0;
    root.scene = this;
    root.parent = nullptr;
    return SUCCEEDED(root.frame->SetSceneBackground(rm::D3DRMCreateColorRGBA(0, 0, 0, 255))) ? 1
                                                                                             : 0;
}

LightHolder::~LightHolder() {
    releaseLight();
}

int LightHolder::createLight(SceneRoot& inScene, int kind, float r, float g, float b) {
    scene = &inScene;
    if (scene->rm == nullptr)
        return 0;
    rm::D3DRMLIGHTTYPE type = rm::D3DRMLIGHT_AMBIENT;
    // An unknown kind, say 7, leaves `type` at ambient but makes no light; the carrier frame is
    // still created and the result is 1.
    const bool known = kind == LightAmbient || kind == LightDirectional || kind == LightSpot;
    if (kind == LightDirectional)
        type = rm::D3DRMLIGHT_DIRECTIONAL;
    else if (kind == LightSpot)
        type = rm::D3DRMLIGHT_SPOT;
    if (known && FAILED(scene->rm->CreateLightRGB(type, r, g, b, &light)))
        return 0;
    if (carrier.createFrame(*scene, scene->root) == 0)
        return 0;
    if (light != nullptr)
        carrier.frame->AddLight(light);
    return 1;
}

int LightHolder::rotateBy(int ax, int ay, int az) {
    return carrier.rotateBy(ax, ay, az);
}

int LightHolder::translateBy(double x, double y, double z) {
    return carrier.translateBy(x, y, z);
}

void LightHolder::releaseLight() {
    platform::releaseAndClear(light);
}

MeshHolder::~MeshHolder() {
    releaseMeshBuilder();
}

int MeshHolder::createMeshBuilder(SceneRoot& inScene) {
    scene = &inScene;
    if (scene->rm == nullptr)
        return 0;
    return SUCCEEDED(scene->rm->CreateMeshBuilder(&meshBuilder)) ? 1 : 0;
}

void MeshHolder::releaseMeshBuilder() {
    if (meshBuilder != nullptr) {
        meshBuilder->Release();
        meshBuilder = nullptr;
        scene = nullptr;
    }
    // Face takes its next face and normal indices from these counts, so they must restart at 0
    // along with a new, empty builder.
    faceCount = 0;
    spareCount = 0;
    normalCount = 0;
}

int buildRetainedScene() {
    if (sceneRoot.rm != nullptr)
        return 1;
    int result = sceneRoot.createScene();
    // `&=` does not stop at a failure: the later steps still run, relying on the null checks in
    // the holders, and a single 0 keeps the result 0.
    result &= worldFrame.createFrame(sceneRoot, sceneRoot.root);
    result &= meshFrame.createFrame(sceneRoot, worldFrame);
    meshHolderTable[0] = std::make_unique<MeshHolder>();
    result &= meshHolderTable[0]->createMeshBuilder(sceneRoot);
    result &= meshFrame.addVisual(*meshHolderTable[0]);
    return result;
}
