/*
 * Keeps a tree of frames with the meshes and lights hung on them, and works out where a frame
 * stands in the world. A parent holds a reference to each child, and a child points back without
 * one, so removal and destruction clear that pointer. Matrices act on row vectors, with the
 * translation in the last row, so the left factor of a product is applied first.
 */
#include "rm/internal.h"

#include <algorithm>
#include <cmath>

namespace rm {

// Returns a fresh matrix, so the result may be assigned to one of the operands, as combine does.
D3DRMMATRIX4D multiply(const D3DRMMATRIX4D& a, const D3DRMMATRIX4D& b) {
    D3DRMMATRIX4D product;
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column) {
            D3DVALUE sum = 0;
            for (int k = 0; k < 4; ++k)
                sum += a.m[row][k] * b.m[k][column];
            product.m[row][column] = sum;
        }
    return product;
}

IDirect3DRMFrame::~IDirect3DRMFrame() {
    noteStructuralEdit();
    for (IDirect3DRMFrame* child : children) {
        // A child may outlive this frame through a reference held elsewhere, and would otherwise
        // keep a pointer to freed memory.
        child->parentFrame = nullptr;
        child->Release();
    }
    for (IDirect3DRMMeshBuilder* visual : visuals)
        visual->Release();
    for (IDirect3DRMLight* light : lights)
        light->Release();
}

HRESULT IDirect3DRMFrame::DeleteChild(IDirect3DRMFrame* child) {
    noteStructuralEdit();
    const auto found = std::find(children.begin(), children.end(), child);
    if (child == nullptr || found == children.end())
        return D3DRMERR_NOTFOUND;
    children.erase(found);
    child->parentFrame = nullptr;
    child->Release();
    return D3DRM_OK;
}

namespace {

template <typename T>
HRESULT addHeld(std::vector<T*>& held, T* object) {
    if (object == nullptr)
        return D3DRMERR_BADVALUE;
    // Adding the same object twice succeeds without a second entry or reference, so one
    // DeleteVisual is enough to undo it.
    if (std::find(held.begin(), held.end(), object) == held.end()) {
        held.push_back(object);
        object->AddRef();
    }
    return D3DRM_OK;
}

} // namespace

HRESULT IDirect3DRMFrame::AddVisual(IDirect3DRMMeshBuilder* visual) {
    noteStructuralEdit();
    return addHeld(visuals, visual);
}

HRESULT IDirect3DRMFrame::DeleteVisual(IDirect3DRMMeshBuilder* visual) {
    noteStructuralEdit();
    const auto found = std::find(visuals.begin(), visuals.end(), visual);
    if (visual == nullptr || found == visuals.end())
        return D3DRMERR_NOTFOUND;
    visuals.erase(found);
    visual->Release();
    return D3DRM_OK;
}

HRESULT IDirect3DRMFrame::AddLight(IDirect3DRMLight* light) {
    noteStructuralEdit();
    return addHeld(lights, light);
}

void IDirect3DRMFrame::combine(D3DRMCOMBINETYPE how, const D3DRMMATRIX4D& step) {
    noteStructuralEdit();
    // BEFORE works in the frame's own space, AFTER in its parent's. For a frame moved to (5, 0,
    // 0), a quarter turn about +y done BEFORE leaves it there, while AFTER swings it to (0, 0,
    // -5).
    switch (how) {
    case D3DRMCOMBINE_REPLACE:
        matrix = step;
        break;
    case D3DRMCOMBINE_BEFORE:
        matrix = multiply(step, matrix);
        break;
    case D3DRMCOMBINE_AFTER:
        matrix = multiply(matrix, step);
        break;
    }
}

HRESULT IDirect3DRMFrame::AddTranslation(D3DRMCOMBINETYPE how, D3DVALUE x, D3DVALUE y, D3DVALUE z) {
    if (how != D3DRMCOMBINE_REPLACE && how != D3DRMCOMBINE_BEFORE && how != D3DRMCOMBINE_AFTER)
        return D3DRMERR_BADVALUE;
    // Relies on a new matrix being the identity, as just the translation is filled in.
    D3DRMMATRIX4D step;
    step.m[3][0] = x;
    step.m[3][1] = y;
    step.m[3][2] = z;
    combine(how, step);
    return D3DRM_OK;
}

HRESULT IDirect3DRMFrame::AddRotation(D3DRMCOMBINETYPE how, D3DVALUE x, D3DVALUE y, D3DVALUE z,
                                      D3DVALUE theta) {
    if (how != D3DRMCOMBINE_REPLACE && how != D3DRMCOMBINE_BEFORE && how != D3DRMCOMBINE_AFTER)
        return D3DRMERR_BADVALUE;
    const double length = std::sqrt(double(x) * x + double(y) * y + double(z) * z);
    // Refuses a zero axis, and NaN or infinite parts, before the division. Other lengths will do:
    // (0, 0, 2) becomes (0, 0, 1).
    if (!(length > 0) || !std::isfinite(length))
        return D3DRMERR_BADVALUE;
    const double k[3] = {x / length, y / length, z / length};
    const double c = std::cos(double(theta));
    const double s = std::sin(double(theta));
    // Row i is the image of the basis vector e_i: c e_i + s (k x e_i) + (1 - c) k_i k. With
    // k = x this turns +z into -y for a positive angle, with k = y it turns +z into +x.
    D3DRMMATRIX4D step;
    for (int i = 0; i < 3; ++i) {
        double e[3] = {0, 0, 0};
        e[i] = 1;
        const double cross[3] = {k[1] * e[2] - k[2] * e[1], k[2] * e[0] - k[0] * e[2],
                                 k[0] * e[1] - k[1] * e[0]};
        for (int j = 0; j < 3; ++j)
            step.m[i][j] = static_cast<D3DVALUE>(c * e[j] + s * cross[j] + (1 - c) * k[i] * k[j]);
    }
    combine(how, step);
    return D3DRM_OK;
}

HRESULT IDirect3DRMFrame::SetSceneBackground(D3DCOLOR colour) {
    noteStructuralEdit();
    background = colour;
    return D3DRM_OK;
}

D3DCOLOR IDirect3DRMFrame::GetSceneBackground() const {
    return background;
}

IDirect3DRMFrame* IDirect3DRMFrame::parent() const {
    return parentFrame;
}

const D3DRMMATRIX4D& IDirect3DRMFrame::transform() const {
    return matrix;
}

D3DRMMATRIX4D IDirect3DRMFrame::worldTransform() const {
    D3DRMMATRIX4D world = matrix;
    // Goes from the frame up to the root: an offset of 2 along x under a parent at 10 ends at 12.
    for (const IDirect3DRMFrame* above = parentFrame; above != nullptr; above = above->parentFrame)
        world = multiply(world, above->matrix);
    return world;
}

} // namespace rm
