#include "rm/internal.h"

namespace rm {

HRESULT IDirect3DRM::CreateDeviceFromSurface(const void*, platform::IDirectDraw*,
                                             platform::IDirectDrawSurface*,
                                             IDirect3DRMDevice** device) {
    if (device != nullptr)
        *device = nullptr;
    return D3DRMERR_NOTDONEYET;
}

HRESULT IDirect3DRM::CreateViewport(IDirect3DRMDevice*, IDirect3DRMFrame*, DWORD, DWORD, DWORD,
                                    DWORD, IDirect3DRMViewport** viewport) {
    if (viewport != nullptr)
        *viewport = nullptr;
    return D3DRMERR_NOTDONEYET;
}

ULONG IDirect3DRMDevice::AddRef() {
    return 1;
}
ULONG IDirect3DRMDevice::Release() {
    return 0;
}
HRESULT IDirect3DRMDevice::SetQuality(D3DRMRENDERQUALITY) {
    return D3DRMERR_NOTDONEYET;
}
D3DRMRENDERQUALITY IDirect3DRMDevice::GetQuality() const {
    return D3DRMRENDER_WIREFRAME;
}
DWORD IDirect3DRMDevice::GetWidth() const {
    return 0;
}
DWORD IDirect3DRMDevice::GetHeight() const {
    return 0;
}
HRESULT IDirect3DRMDevice::Update() {
    return D3DRMERR_NOTDONEYET;
}
HRESULT IDirect3DRMDevice::QueryInterface(IID, void** object) {
    if (object != nullptr)
        *object = nullptr;
    return platform::E_NOINTERFACE;
}

ULONG IDirect3DRMWinDevice::AddRef() {
    return 1;
}
ULONG IDirect3DRMWinDevice::Release() {
    return 0;
}
HRESULT IDirect3DRMWinDevice::HandlePaint(HDC) {
    return D3DRM_OK;
}
HRESULT IDirect3DRMWinDevice::HandleActivate(WORD) {
    return D3DRM_OK;
}

ULONG IDirect3DRMViewport::AddRef() {
    return 1;
}
ULONG IDirect3DRMViewport::Release() {
    return 0;
}
HRESULT IDirect3DRMViewport::Clear() {
    return D3DRMERR_NOTDONEYET;
}
HRESULT IDirect3DRMViewport::Render(IDirect3DRMFrame*) {
    return D3DRMERR_NOTDONEYET;
}
HRESULT IDirect3DRMViewport::SetProjection(D3DRMPROJECTIONTYPE) {
    return D3DRMERR_NOTDONEYET;
}
HRESULT IDirect3DRMViewport::SetField(D3DVALUE) {
    return D3DRMERR_NOTDONEYET;
}
HRESULT IDirect3DRMViewport::SetFront(D3DVALUE) {
    return D3DRMERR_NOTDONEYET;
}
HRESULT IDirect3DRMViewport::SetBack(D3DVALUE) {
    return D3DRMERR_NOTDONEYET;
}

} // namespace rm
