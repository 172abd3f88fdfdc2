/*
 * Builds devices over a caller's back buffer and viewports onto them, and draws a frame tree into
 * a viewport whole, in bands of rows, or over the previous picture. Clear and then Render is the
 * plain path; for bands, PrepareBands or PrepareRedrawBands locks the surface, RenderBand draws
 * rows and EndBands unlocks. Redraw and PrepareRedrawBands also record the finished picture in the
 * device's scratch, so that the next one can repaint just the changed areas if nothing else has
 * altered the scene or the surface.
 */
#include "rm/render.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>

#if defined(__SSE2__)
#include <xmmintrin.h>
#endif

namespace rm {

HRESULT IDirect3DRM::CreateDeviceFromSurface(const void*, platform::IDirectDraw*,
                                             platform::IDirectDrawSurface* backSurface,
                                             IDirect3DRMDevice** device) {
    noteStructuralEdit();
    if (device == nullptr)
        return D3DRMERR_BADVALUE;
    *device = nullptr;
    if (backSurface == nullptr || backSurface->isPrimary() || backSurface->bits() == nullptr ||
        (backSurface->bitsPerPixel() != 16 && backSurface->bitsPerPixel() != 24) ||
        backSurface->width() <= 0 || backSurface->height() <= 0)
        return D3DRMERR_BADVALUE;
    auto* made = new (std::nothrow) IDirect3DRMDevice();
    if (made == nullptr)
        return platform::E_OUTOFMEMORY;
    // Both allocations here throw on failure, unlike the nothrow new above. They come before the
    // surface is attached, so the Release on failure drops a device that has no surface reference
    // to give back.
    try {
        made->depth.assign(static_cast<std::size_t>(backSurface->width()) *
                               static_cast<std::size_t>(backSurface->height()),
                           std::numeric_limits<float>::max());
        made->scratch = new RenderScratch();
    } catch (const std::bad_alloc&) {
        made->Release();
        return platform::E_OUTOFMEMORY;
    }
    made->surface = backSurface;
    backSurface->AddRef();
    made->width = backSurface->width();
    made->height = backSurface->height();
    made->bitsPerPixel = backSurface->bitsPerPixel();
    *device = made;
    return D3DRM_OK;
}

HRESULT IDirect3DRM::CreateViewport(IDirect3DRMDevice* device, IDirect3DRMFrame* camera, DWORD x,
                                    DWORD y, DWORD width, DWORD height,
                                    IDirect3DRMViewport** viewport) {
    noteStructuralEdit();
    if (viewport == nullptr)
        return D3DRMERR_BADVALUE;
    *viewport = nullptr;
    // The tests of x and y come first so that the subtractions cannot go below zero, and
    // subtracting avoids a sum that could wrap in a DWORD. On a device 640 wide, x = 600 admits a
    // width up to 40.
    if (device == nullptr || camera == nullptr || width == 0 || height == 0 ||
        x >= device->GetWidth() || y >= device->GetHeight() || width > device->GetWidth() - x ||
        height > device->GetHeight() - y)
        return D3DRMERR_BADVALUE;
    auto* made = new (std::nothrow) IDirect3DRMViewport();
    if (made == nullptr)
        return platform::E_OUTOFMEMORY;
    made->device = device;
    device->AddRef();
    made->camera = camera;
    camera->AddRef();
    made->x = static_cast<int>(x);
    made->y = static_cast<int>(y);
    made->width = static_cast<int>(width);
    made->height = static_cast<int>(height);
    *viewport = made;
    return D3DRM_OK;
}

IDirect3DRMDevice::IDirect3DRMDevice() {
    winDevice.device = this;
}

IDirect3DRMDevice::~IDirect3DRMDevice() {
    noteStructuralEdit();
    delete scratch;
    if (surface != nullptr)
        surface->Release();
}

HRESULT IDirect3DRMDevice::SetQuality(D3DRMRENDERQUALITY value) {
    noteStructuralEdit();
    if (value != D3DRMRENDER_WIREFRAME && value != D3DRMRENDER_FLAT)
        return D3DRMERR_BADVALUE;
    quality = value;
    return D3DRM_OK;
}

D3DRMRENDERQUALITY IDirect3DRMDevice::GetQuality() const {
    return quality;
}
DWORD IDirect3DRMDevice::GetWidth() const {
    return static_cast<DWORD>(width);
}
DWORD IDirect3DRMDevice::GetHeight() const {
    return static_cast<DWORD>(height);
}
HRESULT IDirect3DRMDevice::Update() {
    return D3DRM_OK;
}

HRESULT IDirect3DRMDevice::QueryInterface(IID iid, void** object) {
    if (object == nullptr)
        return D3DRMERR_BADVALUE;
    if (iid.value != IID_IDirect3DRMWinDevice.value) {
        *object = nullptr;
        return platform::E_NOINTERFACE;
    }
    // The reference is counted on the device, as the returned object is a member of it and lives
    // exactly as long. Its own AddRef and Release forward to the same count.
    AddRef();
    *object = &winDevice;
    return D3DRM_OK;
}

ULONG IDirect3DRMWinDevice::AddRef() {
    return device->AddRef();
}
ULONG IDirect3DRMWinDevice::Release() {
    return device->Release();
}
HRESULT IDirect3DRMWinDevice::HandlePaint(HDC) {
    return D3DRM_OK;
}
HRESULT IDirect3DRMWinDevice::HandleActivate(WORD) {
    return D3DRM_OK;
}

IDirect3DRMViewport::~IDirect3DRMViewport() {
    noteStructuralEdit();
    camera->Release();
    device->Release();
}

namespace {

// The depths (of a device `deviceWidth` wide) of the rows `top` to `bottom` (inclusive), columns
// `left` to `left + width - 1`, made the farthest. Four depths a store, four stores a step: the
// compiler leaves std::fill's loop a float at a time, and the reset is a quarter of a million bytes
// a frame at the usual sizes. An area of whole rows is one run of depths.
void resetDepths(std::vector<float>& depth, int deviceWidth, int left, int width, int top,
                 int bottom) {
    const float farthest = std::numeric_limits<float>::max();
    const auto reset = [farthest](float* line, std::size_t count) {
        std::size_t k = 0;
#if defined(__SSE2__)
        const __m128 far4 = _mm_set1_ps(farthest);
        // Unaligned stores, since a line may begin at any column. A count of 22 takes one step of
        // 16, one of 4 and leaves 2 for std::fill, which does the whole line where SSE2 is not
        // available.
        for (; k + 16 <= count; k += 16) {
            _mm_storeu_ps(line + k, far4);
            _mm_storeu_ps(line + k + 4, far4);
            _mm_storeu_ps(line + k + 8, far4);
            _mm_storeu_ps(line + k + 12, far4);
        }
        for (; k + 4 <= count; k += 4)
            _mm_storeu_ps(line + k, far4);
#endif
        std::fill(line + k, line + count, farthest);
    };
    const int rows = bottom - top + 1;
    float* const first = depth.data() + static_cast<std::size_t>(top) * deviceWidth;
    if (left == 0 && width == deviceWidth) {
        reset(first, static_cast<std::size_t>(width) * static_cast<std::size_t>(rows));
    } else {
        for (int row = 0; row < rows; ++row)
            reset(first + static_cast<std::size_t>(row) * deviceWidth + left,
                  static_cast<std::size_t>(width));
    }
}

} // namespace

HRESULT IDirect3DRMViewport::Clear() {
    // Filling erases what the next Redraw would draw over, so the kept picture is given up first,
    // even if the blit then fails.
    device->scratch->kept = false;
    const IDirect3DRMFrame* scene = camera;
    while (scene->parent() != nullptr)
        scene = scene->parent();
    const D3DCOLOR background = scene->GetSceneBackground();
    platform::DDBLTFX fill;
    fill.dwSize = sizeof fill;
    // The colour holds red, green and blue from bit 16 down, so 0x102030 gives 16, 32 and 48
    // before packing into the surface's format.
    fill.dwFillColor = packPixel((background >> 16) & 255, (background >> 8) & 255,
                                 background & 255, device->bitsPerPixel);
    platform::RECT area{x, y, x + width, y + height};
    const HRESULT filled =
        device->surface->Blt(&area, nullptr, nullptr, platform::DDBLT_COLORFILL, &fill);
    if (platform::FAILED(filled))
        return filled;
    resetDepths(device->depth, device->width, x, width, y, y + height - 1);
    return D3DRM_OK;
}

HRESULT IDirect3DRMViewport::Render(IDirect3DRMFrame* root) {
    device->scratch->kept = false;
    platform::BYTE* pixels = nullptr;
    int pitch = 0;
    const HRESULT locked = lockSurface(pixels, pitch);
    if (platform::FAILED(locked))
        return locked;
    renderLocked(root, pixels, pitch);
    return D3DRM_OK;
}

// Takes over a locked surface and unlocks it, also when root is null. The inner block ends the
// renderer's life before its pixels go away.
void IDirect3DRMViewport::renderLocked(IDirect3DRMFrame* root, platform::BYTE* pixels, int pitch) {
    if (root != nullptr) {
        Renderer renderer(*this, pixels, pitch);
        renderer.render(root);
    }
    device->surface->Unlock(pixels);
}

// Leaves the surface locked on success, so EndBands has to follow, even for a null root. Nothing
// is cleared here: Clear belongs before this call, not between it and EndBands.
HRESULT IDirect3DRMViewport::PrepareBands(IDirect3DRMFrame* root) {
    RenderScratch& scratch = *device->scratch;
    scratch.kept = false;
    scratch.keeping = false;
    scratch.polygons.clear();
    platform::BYTE* pixels = nullptr;
    int pitch = 0;
    const HRESULT locked = lockSurface(pixels, pitch);
    if (platform::FAILED(locked))
        return locked;
    scratch.bandPixels = pixels;
    scratch.bandPitch = pitch;
    if (root != nullptr) {
        Renderer renderer(*this, scratch.bandPixels, scratch.bandPitch);
        renderer.prepare(root);
    }
    return D3DRM_OK;
}

// True when the surface still shows the last recorded picture of this same request. Viewport and
// root are compared by address alone; the edit stamp rules out changes such as a new matrix or
// field, and the write count a surface written to since.
bool IDirect3DRMViewport::drawsOverLast(const IDirect3DRMFrame* root, DWORD background) const {
    const RenderScratch& scratch = *device->scratch;
    return scratch.kept && root != nullptr && scratch.keptViewport == this &&
           scratch.root == root && scratch.background == background &&
           lastStructuralEdit <= scratch.keptAt && device->surface->writes() == scratch.keptWrites;
}

// The colour goes over the whole surface, but the depths are reset in the viewport alone, where
// drawing takes place. Unlike in Clear, the background is already a packed pixel value.
HRESULT IDirect3DRMViewport::clearWhole(DWORD background) {
    platform::DDBLTFX fill;
    fill.dwSize = sizeof fill;
    fill.dwFillColor = background;
    const HRESULT filled =
        device->surface->Blt(nullptr, nullptr, nullptr, platform::DDBLT_COLORFILL, &fill);
    if (platform::FAILED(filled))
        return filled;
    resetDepths(device->depth, device->width, x, width, y, y + height - 1);
    return D3DRM_OK;
}

HRESULT IDirect3DRMViewport::lockSurface(platform::BYTE*& pixels, int& pitch) {
    platform::DDSURFACEDESC description;
    description.dwSize = sizeof description;
    const HRESULT locked =
        device->surface->Lock(nullptr, &description, platform::DDLOCK_WAIT, nullptr);
    if (platform::FAILED(locked))
        return locked;
    pixels = static_cast<platform::BYTE*>(description.lpSurface);
    pitch = description.lPitch;
    return D3DRM_OK;
}

// Opens a picture that is to be recorded. It ends with the surface locked and keeping set or, on
// failure, with neither and no earlier picture to draw over.
HRESULT IDirect3DRMViewport::startKeptPicture(const IDirect3DRMFrame* root, DWORD background,
                                              bool tracking, platform::BYTE*& pixels, int& pitch) {
    RenderScratch& scratch = *device->scratch;
    scratch.kept = false;
    scratch.keeping = false;
    // When tracking, the last picture has to stay on the surface, and RenderBand later wipes just
    // the changed areas. Otherwise the fill comes before the lock, as it goes through Blt.
    if (!tracking) {
        const HRESULT cleared = clearWhole(background);
        if (platform::FAILED(cleared))
            return cleared;
    }
    const HRESULT locked = lockSurface(pixels, pitch);
    if (platform::FAILED(locked))
        return locked;
    scratch.keeping = true;
    scratch.tracking = tracking;
    scratch.meshesDrawn = 0;
    scratch.background = background;
    scratch.root = root;
    // Stamped before the tree is read, so that an edit made while the picture is still being drawn
    // counts as later than it and prevents reuse.
    scratch.preparedAt = editClock;
    return D3DRM_OK;
}

// Turns the picture in progress into the one drawsOverLast checks against. It runs after the
// unlock, as a write counted later than keptWrites would rule the picture out.
void IDirect3DRMViewport::keepPicture() {
    RenderScratch& scratch = *device->scratch;
    scratch.keeping = false;
    // A band left out leaves rows of the last picture: this one cannot be drawn over.
    scratch.kept = scratch.root != nullptr &&
                   scratch.rowsDrawn.load(std::memory_order_relaxed) == scratch.rowsToDraw;
    scratch.keptViewport = this;
    scratch.keptMeshes = scratch.meshesDrawn;
    scratch.keptAt = scratch.preparedAt;
    scratch.keptWrites = device->surface->writes();
}

HRESULT IDirect3DRMViewport::Redraw(IDirect3DRMFrame* root, DWORD background) {
    if (drawsOverLast(root, background)) {
        const HRESULT prepared = PrepareRedrawBands(root, background);
        if (platform::FAILED(prepared))
            return prepared;
        RenderBand(y, y + height);
        return EndBands();
    }
    // Drawn as Render draws, each face's area and colour kept on the way: storing the
    // polygons for bands would only cost here.
    RenderScratch& scratch = *device->scratch;
    platform::BYTE* pixels = nullptr;
    int pitch = 0;
    const HRESULT started = startKeptPicture(root, background, false, pixels, pitch);
    if (platform::FAILED(started))
        return started;
    renderLocked(root, pixels, pitch);
    // Nothing was drawn in bands, so both counts are set to zero to satisfy the comparison in
    // keepPicture; counts left from earlier bands could fail it.
    scratch.rowsToDraw = 0;
    scratch.rowsDrawn.store(0, std::memory_order_relaxed);
    keepPicture();
    return D3DRM_OK;
}

HRESULT IDirect3DRMViewport::PrepareRedrawBands(IDirect3DRMFrame* root, DWORD background) {
    RenderScratch& scratch = *device->scratch;
    // Must be read before startKeptPicture, which clears the kept flag the test relies on.
    const bool overLast = drawsOverLast(root, background);
    scratch.polygons.clear();
    const HRESULT started =
        startKeptPicture(root, background, overLast, scratch.bandPixels, scratch.bandPitch);
    if (platform::FAILED(started))
        return started;
    scratch.incremental = overLast && scratch.keptMeshes == 1;
    scratch.wholePicture = !overLast;
    // Rounded up so that a last partial chunk has its entry: were a chunk 16 rows, a height of 100
    // would need (100 + 15) / 16 = 7.
    const std::size_t chunks = static_cast<std::size_t>(
        (device->height + RenderScratch::ChunkRows - 1) / RenderScratch::ChunkRows);
    // The range starts inside out, so the first column merged in by minimum and maximum sets both
    // ends, and a chunk that nothing touches stays empty.
    scratch.changedColumns.assign(chunks, {std::numeric_limits<std::int32_t>::max(),
                                           std::numeric_limits<std::int32_t>::min()});
    if (root != nullptr) {
        Renderer renderer(*this, scratch.bandPixels, scratch.bandPitch);
        renderer.prepare(root);
    }
    scratch.tracking = false;
    scratch.incremental = false;
    // The changed areas cut to the viewport, and the rows the bands are to draw.
    int rows = 0;
    if (overLast) {
        for (std::size_t chunk = 0; chunk < chunks; ++chunk) {
            RenderScratch::Columns& area = scratch.changedColumns[chunk];
            area.first = std::max(area.first, x);
            area.last = std::min(area.last, x + width - 1);
            const int chunkTop = static_cast<int>(chunk) * RenderScratch::ChunkRows;
            // A viewport need not start on a chunk boundary. Were a chunk 16 rows and y = 10,
            // chunk 0 would contribute rows 10 to 15 and add 6.
            const int from = std::max(chunkTop, y);
            const int to = std::min(chunkTop + RenderScratch::ChunkRows, y + height) - 1;
            if (area.first > area.last || from > to)
                area = {1, 0};
            else
                rows += to - from + 1;
        }
    } else {
        rows = height;
    }
    // keepPicture compares this with what the bands report, so the bands have to cover the
    // viewport without overlap.
    scratch.rowsToDraw = rows;
    scratch.rowsDrawn.store(0, std::memory_order_relaxed);
    return D3DRM_OK;
}

// Draws the rows from top up to but not including bottom, cut to the viewport: for y = 10 and
// height 100, RenderBand(0, 60) draws rows 10 to 59. The row count is atomic, so bands of separate
// rows may run on different threads between the prepare call and EndBands.
void IDirect3DRMViewport::RenderBand(int top, int bottom) {
    RenderScratch& scratch = *device->scratch;
    const int first = std::max(top, y);
    const int last = std::min(bottom, y + height) - 1;
    if (first > last)
        return;
    // The renderer's constructor and its drawing only read the viewport, its camera, the
    // device and the scratch.
    Renderer renderer(*this, scratch.bandPixels, scratch.bandPitch);
    if (!scratch.keeping || scratch.wholePicture) {
        renderer.drawBand(first, last);
        if (scratch.keeping)
            scratch.rowsDrawn.fetch_add(last - first + 1, std::memory_order_relaxed);
        return;
    }
    // Each changed area of these rows as the fill of the whole back buffer and the reset
    // of the depths leave it, then drawn again.
    const int bytes = device->bitsPerPixel / 8;
    int drawn = 0;
    for (int chunk = first / RenderScratch::ChunkRows; chunk <= last / RenderScratch::ChunkRows;
         ++chunk) {
        const RenderScratch::Columns area = scratch.changedColumns[static_cast<std::size_t>(chunk)];
        if (area.first > area.last)
            continue;
        const int from = std::max(chunk * RenderScratch::ChunkRows, first);
        const int to =
            std::min(chunk * RenderScratch::ChunkRows + RenderScratch::ChunkRows - 1, last);
        const std::size_t length = static_cast<std::size_t>(area.last - area.first + 1) * bytes;
        platform::BYTE* const row = scratch.bandPixels +
                                    static_cast<std::ptrdiff_t>(from) * scratch.bandPitch +
                                    static_cast<std::ptrdiff_t>(area.first) * bytes;
        // One row is written pixel by pixel and then copied down. Columns 10 to 19 at 24 bits make
        // a length of 30 bytes, and a three-byte pixel rules out a plain memset.
        for (int column = area.first; column <= area.last; ++column)
            platform::storePixel(row + (column - area.first) * bytes, scratch.background,
                                 device->bitsPerPixel);
        for (int other = from + 1; other <= to; ++other)
            std::memcpy(row + static_cast<std::ptrdiff_t>(other - from) * scratch.bandPitch, row,
                        length);
        resetDepths(device->depth, device->width, area.first, area.last - area.first + 1, from, to);
        drawn += to - from + 1;
    }
    if (drawn == 0)
        return;
    renderer.drawChangedBand(first, last);
    scratch.rowsDrawn.fetch_add(drawn, std::memory_order_relaxed);
}

// Call it once the last band has returned, since it takes their pixels away. Clearing bandPixels
// makes a repeated call return D3DRMERR_BADVALUE instead of unlocking twice.
HRESULT IDirect3DRMViewport::EndBands() {
    RenderScratch& scratch = *device->scratch;
    if (scratch.bandPixels == nullptr)
        return D3DRMERR_BADVALUE;
    device->surface->Unlock(scratch.bandPixels);
    scratch.bandPixels = nullptr;
    if (scratch.keeping)
        keepPicture();
    return D3DRM_OK;
}

HRESULT IDirect3DRMViewport::SetProjection(D3DRMPROJECTIONTYPE type) {
    noteStructuralEdit();
    if (type != D3DRMPROJECT_PERSPECTIVE && type != D3DRMPROJECT_ORTHOGRAPHIC)
        return D3DRMERR_BADVALUE;
    projection = type;
    return D3DRM_OK;
}

HRESULT IDirect3DRMViewport::SetField(D3DVALUE value) {
    noteStructuralEdit();
    // Written as a negation so that NaN, which fails such a comparison, is refused along with zero
    // and negatives.
    if (!(value > 0) || value == std::numeric_limits<float>::infinity())
        return D3DRMERR_BADVALUE;
    field = value;
    return D3DRM_OK;
}

HRESULT IDirect3DRMViewport::SetFront(D3DVALUE value) {
    noteStructuralEdit();
    // Front and back are checked against each other's current value, so the order of calls
    // matters: from 1 and 100 to 200 and 500, SetBack has to come first.
    if (!(value > 0) || !(value < back))
        return D3DRMERR_BADVALUE;
    front = value;
    return D3DRM_OK;
}

HRESULT IDirect3DRMViewport::SetBack(D3DVALUE value) {
    noteStructuralEdit();
    if (!(value > front) || value == std::numeric_limits<float>::infinity())
        return D3DRMERR_BADVALUE;
    back = value;
    return D3DRM_OK;
}

} // namespace rm
