#include "views/framing.h"

#include "scene/holders.h"
#include "scene/model.h"
#include "views/view_window.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <cmath>

PerspectiveCamera perspectiveCamera;

namespace {

constexpr double FrameMargin = 1.1;
constexpr double LeastFocus = 0.01;
constexpr double MostFocus = 1'000'000;
// The picture's half-extent across its shorter side at distance 1 (the viewport's field):
// a sphere of radius r fills it from r / sin(atan(field)) = r * sqrt(1 + field^2) / field.
constexpr double PerspectiveField = 0.5;
constexpr float DefaultFront = 1;
constexpr float DefaultBack = 100;

double clampCentre(double c) {
    return std::clamp(c, -MaxViewCentre, MaxViewCentre);
}

// The smallest and largest x, y and z over the shown vertices; false when none is shown.
struct Bounds {
    std::array<double, 3> least{};
    std::array<double, 3> most{};
};

bool shownBounds(Bounds& bounds) {
    bool any = false;
    for (int i = 0; i < VertexTable.count; ++i) {
        const Vertex& vertex = VertexTable[i];
        if (vertex.hidden != 0)
            continue;
        const std::array<double, 3> p{vertex.x, vertex.y, vertex.z};
        for (std::size_t a = 0; a < 3; ++a) {
            // Coordinates a file left infinite or NaN take no part.
            if (!std::isfinite(p[a]))
                continue;
            bounds.least[a] = any ? std::min(bounds.least[a], p[a]) : p[a];
            bounds.most[a] = any ? std::max(bounds.most[a], p[a]) : p[a];
        }
        any = true;
    }
    return any;
}

// The middle and the spread of one world axis shown with `sign`.
void spanOf(const Bounds& bounds, int axis, double sign, double& middle, double& spread) {
    const auto a = static_cast<std::size_t>(axis);
    middle = sign * (bounds.least[a] / 2 + bounds.most[a] / 2);
    spread = bounds.most[a] - bounds.least[a];
}

} // namespace

int wheelNotches(int& remainder, int delta) {
    constexpr int Notch = 120;
    remainder += delta;
    const int notches = remainder / Notch;
    remainder -= notches * Notch;
    return notches;
}

bool setViewFraming(ViewId view, double extent, double centreH, double centreV) {
    assert(isOrthoView(view));
    if (!isValidViewFraming(extent, centreH, centreV))
        return false;
    viewWorldExtent[static_cast<std::size_t>(view)] = extent;
    viewCentre[static_cast<std::size_t>(view)] = {centreH, centreV};
    return true;
}

bool zoomViewAt(ViewId view, int steps, double px, double py) {
    assert(isOrthoView(view));
    const auto slot = static_cast<std::size_t>(view);
    const double w = viewPixelSize[slot];
    assert(w > 0);
    const double e = viewWorldExtent[slot];
    const double zoomed =
        std::clamp(e / std::pow(ZoomStepFactor, steps), MinViewExtent, MaxViewExtent);
    if (zoomed == e)
        return false;
    // The point under the mouse, as mouseToWorld finds it, then the centre that puts it
    // there again at the new extent.
    const ViewCentre old = viewCentre[slot];
    const double h = (px / w * e - e / 2) + old.h;
    const double v = (py / w * e - e / 2) + old.v;
    viewWorldExtent[slot] = zoomed;
    viewCentre[slot] = {clampCentre(h - (px / w * zoomed - zoomed / 2)),
                        clampCentre(v - (py / w * zoomed - zoomed / 2))};
    return true;
}

bool panView(ViewId view, ViewCentre start, double fromX, double fromY, double toX, double toY) {
    assert(isOrthoView(view));
    const auto slot = static_cast<std::size_t>(view);
    const double w = viewPixelSize[slot];
    assert(w > 0);
    const double e = viewWorldExtent[slot];
    const ViewCentre moved{clampCentre(start.h + (fromX - toX) / w * e),
                           clampCentre(start.v + (fromY - toY) / w * e)};
    ViewCentre& centre = viewCentre[slot];
    if (moved.h == centre.h && moved.v == centre.v)
        return false;
    centre = moved;
    return true;
}

void frameOrthoViews() {
    Bounds bounds;
    const bool any = shownBounds(bounds);
    for (ViewId view = FirstView; view <= LastView; ++view) {
        ViewWindow& window = viewWindow(view);
        if (window.isOpen == 0)
            continue;
        window.needsRedraw = 1;
        if (!any) {
            setViewFraming(view, StandardViewWorldExtent, 0, 0);
            continue;
        }
        const ViewAxes& axes = viewAxes(view);
        double ch = 0;
        double cv = 0;
        double spreadH = 0;
        double spreadV = 0;
        spanOf(bounds, axes.horizontal, axes.horizontalSign, ch, spreadH);
        spanOf(bounds, axes.vertical, axes.verticalSign, cv, spreadV);
        const double spread = std::max(spreadH, spreadV);
        const double extent = spread > 0
                                  ? std::clamp(spread * FrameMargin, MinViewExtent, MaxViewExtent)
                                  : StandardViewWorldExtent;
        setViewFraming(view, extent, clampCentre(ch), clampCentre(cv));
    }
}

void resetOrthoViews() {
    for (ViewId view = FirstView; view <= LastView; ++view) {
        setViewFraming(view, StandardViewWorldExtent, 0, 0);
        viewWindow(view).needsRedraw = 1;
    }
}

void placePerspectiveCamera(ViewWindow& view) {
    rm::IDirect3DRMFrame* const camera = view.camera.frame;
    if (camera == nullptr)
        return;
    // From scratch, as a new frame is, then the set-up's own steps.
    camera->AddTranslation(rm::D3DRMCOMBINE_REPLACE, 0, 0, 0);
    view.camera.rotateBy(45, -45, 0);
    view.camera.translateBy(10, 10, -10);
    PerspectiveCamera& state = perspectiveCamera;
    if (state.focus == 0) {
        // The distance along the line of sight (the frame's third row) to the origin.
        const rm::D3DRMMATRIX4D& m = camera->transform();
        const double along = -(static_cast<double>(m.m[3][0]) * m.m[2][0] +
                               static_cast<double>(m.m[3][1]) * m.m[2][1] +
                               static_cast<double>(m.m[3][2]) * m.m[2][2]);
        state.focus = std::clamp(along, 1.0, MostFocus);
    }
    if (state.right != 0 || state.up != 0 || state.forward != 0)
        camera->AddTranslation(rm::D3DRMCOMBINE_BEFORE, static_cast<rm::D3DVALUE>(state.right),
                               static_cast<rm::D3DVALUE>(state.up),
                               static_cast<rm::D3DVALUE>(state.forward));
    if (view.viewportPart.viewport != nullptr) {
        // Far enough apart for what lies about the focus; at the set-up's focus (17.3) they
        // are the viewport's own 1 and 100. The back first: it only ever grows past 100.
        view.viewportPart.viewport->SetBack(
            std::max(DefaultBack, static_cast<float>(state.focus * 5)));
        view.viewportPart.viewport->SetFront(
            std::min(DefaultFront, static_cast<float>(state.focus / 10)));
    }
}

void zoomPerspectiveView(ViewWindow& view, int steps) {
    PerspectiveCamera& state = perspectiveCamera;
    if (view.camera.frame == nullptr || state.focus == 0)
        return;
    const double focus =
        std::clamp(state.focus / std::pow(ZoomStepFactor, steps), LeastFocus, MostFocus);
    if (focus == state.focus)
        return;
    state.forward += state.focus - focus;
    state.focus = focus;
    placePerspectiveCamera(view);
    view.needsRedraw = 1;
}

void framePerspectiveView(ViewWindow& view) {
    rm::IDirect3DRMFrame* const camera = view.camera.frame;
    if (camera == nullptr)
        return;
    Bounds bounds;
    perspectiveCamera = {};
    if (!shownBounds(bounds) || meshFrame.frame == nullptr) {
        placePerspectiveCamera(view);
        view.needsRedraw = 1;
        return;
    }
    std::array<double, 3> middle{};
    double radius = 0;
    for (std::size_t a = 0; a < 3; ++a) {
        middle[a] = bounds.least[a] / 2 + bounds.most[a] / 2;
        const double half = bounds.most[a] / 2 - bounds.least[a] / 2;
        radius += half * half;
    }
    radius = std::sqrt(radius);
    if (!(radius > 0))
        radius = 1;
    // The middle where the mesh frame turns it, in the world (row vectors: p * M).
    const rm::D3DRMMATRIX4D turn = meshFrame.frame->worldTransform();
    std::array<double, 3> seen{};
    for (std::size_t j = 0; j < 3; ++j)
        seen[j] = middle[0] * turn.m[0][j] + middle[1] * turn.m[1][j] + middle[2] * turn.m[2][j] +
                  turn.m[3][j];
    // The offset along the set-up camera's own axes from its place to the middle.
    placePerspectiveCamera(view);
    const rm::D3DRMMATRIX4D& m = camera->transform();
    std::array<double, 3> along{};
    for (std::size_t r = 0; r < 3; ++r)
        for (std::size_t j = 0; j < 3; ++j)
            along[r] += (seen[j] - m.m[3][j]) * m.m[r][j];
    const double distance = std::min(radius * std::sqrt(1 + PerspectiveField * PerspectiveField) /
                                         PerspectiveField * FrameMargin,
                                     MostFocus);
    perspectiveCamera.right = along[0];
    perspectiveCamera.up = along[1];
    perspectiveCamera.forward = along[2] - distance;
    perspectiveCamera.focus = std::max(distance, LeastFocus);
    placePerspectiveCamera(view);
    view.needsRedraw = 1;
}

void resetPerspectiveView(ViewWindow& view) {
    perspectiveCamera = {};
    placePerspectiveCamera(view);
    view.needsRedraw = 1;
}
