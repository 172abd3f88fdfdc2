// The engine set up as the perspective view sets it up, on a surface of its own, for the
// render tests and the render benchmark: one scene, so that the stored picture and the
// measured frame are of the same thing.
#pragma once

#include "platform/ddraw.h"
#include "rm/d3drm.h"

namespace rmtest {

// A 250 x 250 back buffer at `depth` bits (16 or 24) and an engine scene on it: a root
// with an opaque black background, a mesh frame under it carrying an empty mesh builder,
// a device of flat quality, the perspective view's camera (turned by (45, -45, 0), moved
// by (10, 10, -10)) with a viewport over the whole surface, and its three lights (ambient
// 0.1; directional 0.5 turned 45 degrees about x, moved by (0, 1, -5); spot 1 moved by
// (0, 10, -10)). ready() is false when a step failed; the rest is then left out.
class PerspectiveStage {
public:
    static constexpr int Size = 250;

    explicit PerspectiveStage(int depth);
    // Releases everything and puts the off-screen depth back to 24.
    ~PerspectiveStage();
    PerspectiveStage(const PerspectiveStage&) = delete;
    PerspectiveStage& operator=(const PerspectiveStage&) = delete;

    bool ready() const { return viewport != nullptr; }
    // One frame as the view draws it: Clear, the background (5, 5, 5) over the whole back
    // buffer, Render of the root, Update. False when the engine refused a step.
    bool frame();

    platform::IDirectDraw* draw = nullptr;
    platform::IDirectDrawSurface* surface = nullptr;
    rm::IDirect3DRM* engine = nullptr;
    rm::IDirect3DRMFrame* root = nullptr;
    rm::IDirect3DRMFrame* meshFrame = nullptr;
    rm::IDirect3DRMMeshBuilder* mesh = nullptr;
    rm::IDirect3DRMDevice* device = nullptr;
    rm::IDirect3DRMFrame* camera = nullptr;
    rm::IDirect3DRMViewport* viewport = nullptr;
};

// 15 x 15 vertices one unit apart in y = 0 from -7 to 7, each cell split into two
// triangles (corners clockwise seen from above) in a checkerboard of grey (200, 200, 200)
// and blue (60, 90, 180), one normal straight up for every corner.
void buildGrid(rm::IDirect3DRMMeshBuilder& mesh);

} // namespace rmtest
