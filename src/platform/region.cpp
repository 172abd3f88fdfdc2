#include "platform/region.h"

#include <cstdint>
#include <new>
#include <vector>

namespace platform {

struct RegionObject {
    std::vector<POINT> points;
};

namespace {

// The products of the edge test reach 68 bits for 32-bit coordinates.
#if defined(__SIZEOF_INT128__)
__extension__ using Wide = __int128;
#else
using Wide = long double;
#endif

// Positive when (px, py) lies left of the directed edge a -> b, negative right of it,
// zero on its line; all coordinates doubled so that the pixel centre is an integer.
int side(std::int64_t ax, std::int64_t ay, std::int64_t bx, std::int64_t by, std::int64_t px,
         std::int64_t py) {
    const Wide cross = static_cast<Wide>(bx - ax) * static_cast<Wide>(py - ay) -
                       static_cast<Wide>(px - ax) * static_cast<Wide>(by - ay);
    return cross > 0 ? 1 : cross < 0 ? -1 : 0;
}

} // namespace

HRGN CreatePolygonRgn(const POINT* points, int count, int fillMode) {
    if (points == nullptr || count < 3 || fillMode != WINDING)
        return nullptr;
    auto* region = new (std::nothrow) RegionObject();
    if (region == nullptr)
        return nullptr;
    region->points.assign(points, points + count);
    return region;
}

BOOL PtInRegion(HRGN region, int x, int y) {
    if (region == nullptr)
        return FALSE;
    // Doubled coordinates: the centre (2x + 1, 2y + 1) never lies on a corner's row, so
    // each edge either crosses the centre's row once or not at all.
    const std::int64_t px = 2 * std::int64_t{x} + 1;
    const std::int64_t py = 2 * std::int64_t{y} + 1;
    const std::vector<POINT>& p = region->points;
    int winding = 0;
    for (std::size_t i = 0, j = p.size() - 1; i < p.size(); j = i++) {
        const std::int64_t ax = 2 * std::int64_t{p[j].x};
        const std::int64_t ay = 2 * std::int64_t{p[j].y};
        const std::int64_t bx = 2 * std::int64_t{p[i].x};
        const std::int64_t by = 2 * std::int64_t{p[i].y};
        if (ay < py && by > py && side(ax, ay, bx, by, px, py) > 0)
            ++winding;
        else if (ay > py && by < py && side(ax, ay, bx, by, px, py) < 0)
            --winding;
    }
    return winding != 0 ? TRUE : FALSE;
}

BOOL DeleteObject(HRGN region) {
    if (region == nullptr)
        return FALSE;
    delete region;
    return TRUE;
}

} // namespace platform
