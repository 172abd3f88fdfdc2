/*
 * Allocates the library's objects and hands each to the caller through an out parameter, with a
 * failed allocation of the object returned as a code instead of an exception. The first reference
 * belongs to the caller, and a frame made under a parent gets a second one for the parent.
 */
#include "rm/internal.h"

#include <new>

namespace rm {

HRESULT Direct3DRMCreate(IDirect3DRM** rm) {
    if (rm == nullptr)
        return D3DRMERR_BADVALUE;
    *rm = new (std::nothrow) IDirect3DRM();
    return *rm != nullptr ? D3DRM_OK : platform::E_OUTOFMEMORY;
}

HRESULT IDirect3DRM::CreateFrame(IDirect3DRMFrame* parent, IDirect3DRMFrame** frame) {
    noteStructuralEdit();
    if (frame == nullptr)
        return D3DRMERR_BADVALUE;
    *frame = new (std::nothrow) IDirect3DRMFrame();
    if (*frame == nullptr)
        return platform::E_OUTOFMEMORY;
    if (parent != nullptr) {
        // The parent's list owns a reference of its own, while the child's pointer upwards is
        // bare, so a child does not keep its parent alive.
        parent->children.push_back(*frame);
        (*frame)->parentFrame = parent;
        (*frame)->AddRef();
    }
    return D3DRM_OK;
}

HRESULT IDirect3DRM::CreateMeshBuilder(IDirect3DRMMeshBuilder** meshBuilder) {
    noteStructuralEdit();
    if (meshBuilder == nullptr)
        return D3DRMERR_BADVALUE;
    auto* link = new (std::nothrow) MeshLink();
    *meshBuilder = link != nullptr ? new (std::nothrow) IDirect3DRMMeshBuilder() : nullptr;
    // Reached if either allocation failed. A link exists at this point when the builder alone
    // could not be made, and it is given back then.
    if (*meshBuilder == nullptr) {
        if (link != nullptr)
            link->Release();
        return platform::E_OUTOFMEMORY;
    }
    link->owner = *meshBuilder;
    (*meshBuilder)->link = link;
    return D3DRM_OK;
}

HRESULT IDirect3DRM::CreateLightRGB(D3DRMLIGHTTYPE type, D3DVALUE red, D3DVALUE green,
                                    D3DVALUE blue, IDirect3DRMLight** light) {
    if (light == nullptr)
        return D3DRMERR_BADVALUE;
    if (type != D3DRMLIGHT_AMBIENT && type != D3DRMLIGHT_DIRECTIONAL && type != D3DRMLIGHT_SPOT) {
        *light = nullptr;
        return D3DRMERR_BADVALUE;
    }
    *light = new (std::nothrow) IDirect3DRMLight();
    if (*light == nullptr)
        return platform::E_OUTOFMEMORY;
    (*light)->type = type;
    (*light)->lightColour = {red, green, blue};
    return D3DRM_OK;
}

} // namespace rm
