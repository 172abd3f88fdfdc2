#include "rm/d3drm.h"

#include <new>

namespace rm {

HRESULT Direct3DRMCreate(IDirect3DRM** rm) {
    if (rm == nullptr)
        return D3DRMERR_BADVALUE;
    *rm = new (std::nothrow) IDirect3DRM();
    return *rm != nullptr ? D3DRM_OK : platform::E_OUTOFMEMORY;
}

ULONG IDirect3DRM::AddRef() { return ++references; }

ULONG IDirect3DRM::Release() {
    const ULONG left = --references;
    if (left == 0)
        delete this;
    return left;
}

} // namespace rm
