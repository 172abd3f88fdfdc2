// Polygon regions for hit tests. A pixel (x, y) belongs to a region when its centre
// (x + 0.5, y + 0.5) lies inside the polygon under the nonzero winding rule. A centre
// exactly on an edge counts as inside when the polygon lies to its right, so of two
// polygons sharing an edge exactly one holds the pixel.
#pragma once

#include "platform/types.h"

namespace platform {

constexpr int WINDING = 2;

// A region bounded by the closed polygon points[0] .. points[count - 1] (the last point
// joins the first). Only WINDING is offered. Returns null for a null or too short point
// list (fewer than 3), another fill mode, or no memory. Free it with DeleteObject.
HRGN CreatePolygonRgn(const POINT* points, int count, int fillMode);
// TRUE when pixel (x, y) lies in the region; FALSE otherwise and for a null region.
BOOL PtInRegion(HRGN region, int x, int y);
// Frees the region: TRUE, or FALSE for a null region.
BOOL DeleteObject(HRGN region);

} // namespace platform
