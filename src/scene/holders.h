// Small holders that own the retained-mode objects of the one scene: the engine object
// with the root frame, frames, lights and the mesh builder of the editable mesh.
//
// Every holder owns one reference to each engine object it names and releases it itself;
// pointers to other holders are not owned. Operations return 1 for success and 0 at the
// first failing engine call.
#pragma once

#include "rm/d3drm.h"

#include <array>
#include <memory>

class SceneRoot;
class MeshHolder;

class FrameHolder {
public:
    SceneRoot* scene = nullptr;
    FrameHolder* parent = nullptr;
    rm::IDirect3DRMFrame* frame = nullptr;

    FrameHolder() = default;
    FrameHolder(const FrameHolder&) = delete;
    FrameHolder& operator=(const FrameHolder&) = delete;
    ~FrameHolder();

    // A new frame, child of the parent's frame. A frame held before is taken out of the
    // scene and released, so replaced frames do not pile up under their parent.
    int createFrame(SceneRoot& scene, FrameHolder& parent);
    // Replaces the transform by turns about x, then y, then z (integer degrees).
    int setRotation(int ax, int ay, int az);
    // Adds turns about x, then y, then z after the current transform.
    int rotateBy(int ax, int ay, int az);
    // Adds a translation after the current transform.
    int translateBy(double x, double y, double z);
    // Makes the holder's mesh builder a visual of this frame.
    int addVisual(MeshHolder& meshHolder);
    // Releases the frame without taking it out of the scene.
    void releaseFrame();
};

class SceneRoot {
public:
    rm::IDirect3DRM* rm = nullptr;
    FrameHolder root;

    SceneRoot() = default;
    SceneRoot(const SceneRoot&) = delete;
    SceneRoot& operator=(const SceneRoot&) = delete;
    ~SceneRoot();

    // The engine object and a root frame with an opaque black background. A scene held
    // before is released first.
    int createScene();
};

enum LightKind { LightAmbient = 1, LightDirectional = 2, LightSpot = 3 };

class LightHolder {
public:
    rm::IDirect3DRMLight* light = nullptr;
    FrameHolder carrier; // frame directly under the root that carries the light
    SceneRoot* scene = nullptr;

    LightHolder() = default;
    LightHolder(const LightHolder&) = delete;
    LightHolder& operator=(const LightHolder&) = delete;
    ~LightHolder();

    // A light of `kind` (LightKind; any other kind makes no light) with the colour
    // components 0 to 1, on a new carrier frame under the root. The owner releases a
    // previous light first (releaseLight).
    int createLight(SceneRoot& scene, int kind, float r, float g, float b);
    int rotateBy(int ax, int ay, int az);
    int translateBy(double x, double y, double z);
    void releaseLight();
};

class MeshHolder {
public:
    SceneRoot* scene = nullptr;
    rm::IDirect3DRMMeshBuilder* meshBuilder = nullptr;
    int faceCount = 0;   // faces added to the mesh builder: the next face's index
    int spareCount = 0;  // never read
    int normalCount = 0; // normals added to the mesh builder: the next normal's index

    MeshHolder() = default;
    MeshHolder(const MeshHolder&) = delete;
    MeshHolder& operator=(const MeshHolder&) = delete;
    ~MeshHolder();

    int createMeshBuilder(SceneRoot& scene);
    // Releases the mesh builder if any; the counters become 0 in every case.
    void releaseMeshBuilder();
};

constexpr int MeshHolderTableSize = 16;
constexpr int FrameTableSize = 32;

extern SceneRoot sceneRoot;
extern FrameHolder worldFrame;
extern LightHolder spotLight;
// Entry 0 is meshFrame, whose one visual is the scene's mesh builder; the others are unused.
extern std::array<FrameHolder, FrameTableSize> frameTable;
extern FrameHolder& meshFrame;
// Entry 0 is the scene's MeshHolder; the others are unused.
extern std::array<std::unique_ptr<MeshHolder>, MeshHolderTableSize> meshHolderTable;

// Builds the retained-mode scene in start-up order: createScene on sceneRoot, worldFrame
// under the root, meshFrame under worldFrame, the first MeshHolder with its mesh builder
// as meshFrame's visual. Once built, a later call changes nothing. Returns 1 when every
// step succeeded.
int buildRetainedScene();
