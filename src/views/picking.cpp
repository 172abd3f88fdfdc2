#include "views/picking.h"

#include "platform/region.h"
#include "scene/model.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

double depthOf(const Vertex& vertex, int axis) {
    return axis == 0 ? vertex.x : axis == 1 ? vertex.y : vertex.z;
}

bool nearer(double depth, double best, bool nearestIsLargest) {
    return nearestIsLargest ? depth > best : depth < best;
}

float Vertex::*coordinateOf(int axis) {
    return axis == 0 ? &Vertex::x : axis == 1 ? &Vertex::y : &Vertex::z;
}

// The picking reads a face only through its corner list (FaceTable.digest): the corners'
// vertices, side by side, and never the 256-byte face record.
const Vertex& cornerVertex(const CornerList& face, std::size_t k) {
    return VertexTable[face.corner[k]];
}

// The extremes of one world axis over a face's corners, as minX .. maxZ give them: the
// running value starts at corner 0 and only a strictly smaller (larger) one replaces it.
void extremes(const CornerList& face, int axis, double& low, double& high) {
    float Vertex::*const coordinate = coordinateOf(axis);
    float least = cornerVertex(face, 0).*coordinate;
    float most = least;
    for (std::size_t k = 1; k < face.count; ++k) {
        const float c = cornerVertex(face, k).*coordinate;
        if (c < least)
            least = c;
        if (c > most)
            most = c;
    }
    low = least;
    high = most;
}

// The screen span, ordered, of a face's extremes on one world axis shown with `sign` along
// `shownAlong`.
void screenSpan(const CornerList& face, int axis, double sign, ViewId view, ScreenAxis shownAlong,
                std::int32_t& low, std::int32_t& high) {
    double least = 0;
    double most = 0;
    extremes(face, axis, least, most);
    low = screenCoordinate(sign * least, view, shownAlong);
    high = screenCoordinate(sign * most, view, shownAlong);
    if (low > high)
        std::swap(low, high);
}

// The doubles in their order, as integers (NaN left out), to search over them.
std::int64_t orderOf(double d) {
    std::int64_t bits = 0;
    std::memcpy(&bits, &d, sizeof bits);
    return bits >= 0 ? bits : -(bits & std::numeric_limits<std::int64_t>::max()) - 1;
}

double fromOrder(std::int64_t key) {
    const std::int64_t bits =
        key >= 0 ? key : (-(key + 1)) | std::numeric_limits<std::int64_t>::min();
    double d = 0;
    std::memcpy(&d, &bits, sizeof d);
    return d;
}

// The smallest double h whose pixel in the view reaches `target`. The pixel mapping never
// decreases (each of its steps rounds monotonically), is below any target in 0 .. 65536
// at -infinity and above it at +infinity.
double firstReaching(std::int32_t target, double c, double w, double e) {
    std::int64_t below = orderOf(-std::numeric_limits<double>::infinity());
    std::int64_t reaching = orderOf(std::numeric_limits<double>::infinity());
    while (reaching - 1 > below) {
        const std::int64_t middle = (below >> 1) + (reaching >> 1) + (below & reaching & 1);
        if (pixelOf(fromOrder(middle), c, w, e) >= target)
            reaching = middle;
        else
            below = middle;
    }
    return fromOrder(reaching);
}

// Whether a mouse coordinate m lies strictly between the pixels of a face's two extremes
// on one screen axis, as screenSpan and a strict comparison decide it, but on the world
// values: with the mapping never decreasing, low pixel < m exactly when the smaller world
// value lies below the first one mapped to ceil(m), and m < high pixel exactly when the
// larger one reaches the first one mapped to floor(m) + 1. No division per face.
class StrictSpan {
public:
    StrictSpan(double m, int axis, double sign, ViewId view, ScreenAxis along)
        : mouse(m), worldAxis(axis), axisSign(sign), shownView(view), shownAlong(along) {
        const double w = viewPixelSize[static_cast<std::size_t>(view)];
        const double e = viewWorldExtent[static_cast<std::size_t>(view)];
        const ViewCentre& centre = viewCentre[static_cast<std::size_t>(view)];
        const double c = along == ScreenAxis::Across ? centre.h : centre.v;
        usable = w > 0 && e > 0 && m >= 0 && m <= 65535;
        if (usable) {
            lowBelow = firstReaching(static_cast<std::int32_t>(std::ceil(m)), c, w, e);
            highReaching = firstReaching(static_cast<std::int32_t>(std::floor(m)) + 1, c, w, e);
        }
        inFloats = usable && (sign == 1 || sign == -1);
        floatSign = static_cast<float>(sign);
        floatLowBelow = firstFloatAtLeast(lowBelow);
        floatHighReaching = firstFloatAtLeast(highReaching);
    }

    // holds, told apart in floats with no running extremes: with the sign 1 or -1 a
    // corner's shown value is its float times the sign, exactly; the face's least shown
    // value lies below lowBelow exactly when some corner's does, and its greatest reaches
    // highReaching exactly when some corner's does. A NaN corner takes no part, as in
    // the extremes, but for the first, whose NaN makes both extremes NaN (holds itself).
    bool holdsQuickly(const CornerList& face) const {
        if (!inFloats)
            return holds(face);
        float Vertex::*const coordinate = coordinateOf(worldAxis);
        if (std::isnan(cornerVertex(face, 0).*coordinate))
            return holds(face);
        bool below = false;
        bool reaching = false;
        for (std::size_t k = 0; k < face.count; ++k) {
            const float shown = cornerVertex(face, k).*coordinate * floatSign;
            below |= shown < floatLowBelow;
            reaching |= shown >= floatHighReaching;
        }
        return below && reaching;
    }

    // What holdsQuickly asks of one corner, as bits of a byte: Below when the shown value
    // lies below floatLowBelow, Reaching when it reaches floatHighReaching, NotANumber for a
    // NaN. Only when the span is told in floats.
    static constexpr std::uint8_t Below = 1;
    static constexpr std::uint8_t Reaching = 2;
    static constexpr std::uint8_t NotANumber = 4;
    bool inFloatsOnly() const { return inFloats; }
    std::uint8_t sideOf(const Vertex& vertex) const {
        const float c = vertex.*coordinateOf(worldAxis);
        const float shown = c * floatSign;
        return static_cast<std::uint8_t>((shown < floatLowBelow ? Below : 0) |
                                         (shown >= floatHighReaching ? Reaching : 0) |
                                         (std::isnan(c) ? NotANumber : 0));
    }
    // sideOf(VertexTable[v]) into sides[v] for every vertex: the same bytes, four vertices at
    // a time where SSE2 is there (the same product, and compares that are false for a NaN
    // as the scalar ones are). Assumes inFloatsOnly() and room for VertexTable.count bytes.
    void sidesOfEveryVertex(std::uint8_t* sides) const {
        float Vertex::*const coordinate = coordinateOf(worldAxis);
        const int count = VertexTable.count;
        int v = 0;
#if defined(__SSE2__)
        const __m128 sign = _mm_set1_ps(floatSign);
        const __m128 low = _mm_set1_ps(floatLowBelow);
        const __m128 high = _mm_set1_ps(floatHighReaching);
        const __m128i below = _mm_set1_epi32(Below);
        const __m128i reaching = _mm_set1_epi32(Reaching);
        const __m128i notANumber = _mm_set1_epi32(NotANumber);
        for (; v + 4 <= count; v += 4) {
            const __m128 c =
                _mm_setr_ps(VertexTable[v].*coordinate, VertexTable[v + 1].*coordinate,
                            VertexTable[v + 2].*coordinate, VertexTable[v + 3].*coordinate);
            const __m128 shown = _mm_mul_ps(c, sign);
            const __m128i flags = _mm_or_si128(
                _mm_or_si128(_mm_and_si128(_mm_castps_si128(_mm_cmplt_ps(shown, low)), below),
                             _mm_and_si128(_mm_castps_si128(_mm_cmpge_ps(shown, high)), reaching)),
                _mm_and_si128(_mm_castps_si128(_mm_cmpunord_ps(c, c)), notANumber));
            const __m128i words = _mm_packs_epi32(flags, flags);
            const int four = _mm_cvtsi128_si32(_mm_packus_epi16(words, words));
            std::memcpy(sides + v, &four, sizeof four);
        }
#endif
        for (; v < count; ++v)
            sides[v] = sideOf(VertexTable[v]);
    }
    // holdsQuickly, from each vertex's sideOf (`sides`, by VertexTable index): the same
    // answer, one byte read a corner. Assumes inFloatsOnly().
    bool holdsBySides(const CornerList& face, const std::uint8_t* sides) const {
        if ((sides[face.corner[0]] & NotANumber) != 0)
            return holds(face);
        std::uint8_t seen = 0;
        if (face.count == MaxFaceVertices) {
            // Every face at capacity: eight reads with no loop to run, in pairs that do not
            // wait for one another.
            const auto& c = face.corner;
            static_assert(MaxFaceVertices == 8);
            seen = static_cast<std::uint8_t>(
                ((sides[c[0]] | sides[c[1]]) | (sides[c[2]] | sides[c[3]])) |
                ((sides[c[4]] | sides[c[5]]) | (sides[c[6]] | sides[c[7]])));
        } else {
            for (std::size_t k = 0; k < face.count; ++k)
                seen |= sides[face.corner[k]];
        }
        return (seen & (Below | Reaching)) == (Below | Reaching);
    }

    bool holds(const CornerList& face) const {
        double least = 0;
        double most = 0;
        extremes(face, worldAxis, least, most);
        const double a = axisSign * least;
        const double b = axisSign * most;
        if (!usable || std::isnan(a) || std::isnan(b)) {
            std::int32_t low = 0;
            std::int32_t high = 0;
            screenSpan(face, worldAxis, axisSign, shownView, shownAlong, low, high);
            return low < mouse && mouse < high;
        }
        return std::min(a, b) < lowBelow && std::max(a, b) >= highReaching;
    }

private:
    double mouse;
    int worldAxis;
    double axisSign;
    ViewId shownView;
    ScreenAxis shownAlong;
    // The least float whose double is at least d (d not NaN): a float f is then at least
    // d exactly when it is at least this one.
    static float firstFloatAtLeast(double d) {
        constexpr double Largest = std::numeric_limits<float>::max();
        if (d > Largest)
            return std::numeric_limits<float>::infinity();
        if (d < -Largest)
            return d == -std::numeric_limits<double>::infinity()
                       ? -std::numeric_limits<float>::infinity()
                       : -std::numeric_limits<float>::max();
        float f = static_cast<float>(d);
        if (static_cast<double>(f) < d)
            f = std::nextafter(f, std::numeric_limits<float>::infinity());
        return f;
    }

    bool usable = false;
    double lowBelow = 0;
    double highReaching = 0;
    bool inFloats = false;
    float floatSign = 1;
    float floatLowBelow = 0;
    float floatHighReaching = 0;
};

bool hasHiddenCorner(const CornerList& face) {
    for (std::size_t k = 0; k < face.count; ++k)
        if (cornerVertex(face, k).hidden != 0)
            return true;
    return false;
}

bool holdsPixel(const std::array<ScreenPoint, MaxFaceVertices>& corners, int count, int x, int y) {
    std::array<platform::POINT, MaxFaceVertices> polygon{};
    for (std::size_t k = 0; k < static_cast<std::size_t>(count); ++k)
        polygon[k] = {corners[k].x, corners[k].y};
    platform::HRGN region = platform::CreatePolygonRgn(polygon.data(), count, platform::WINDING);
    const bool inside = platform::PtInRegion(region, x, y) != 0;
    platform::DeleteObject(region);
    return inside;
}

} // namespace

int pickVertex(ViewId view) {
    clearFaceSelection();
    const ViewAxes& axes = viewAxes(view);
    const double mx = mousePixel.x;
    const double my = mousePixel.y;
    int best = -1;
    double bestDepth = 0;
    for (int i = 0; i < VertexTable.count; ++i) {
        const Vertex& vertex = VertexTable[i];
        if (vertex.hidden == 1)
            continue;
        const ScreenPoint s = worldToScreen(vertex, view);
        if (!(mx - 3 < s.x && s.x < mx + 3 && my - 3 < s.y && s.y < my + 3))
            continue;
        const double depth = depthOf(vertex, axes.depth);
        if (best < 0 || nearer(depth, bestDepth, axes.nearestIsLargest)) {
            best = i;
            bestDepth = depth;
        }
    }
    return best;
}

int pickFace(ViewId view) {
    clearVertexSelection();
    if (FaceTable.count == 0)
        return -1;
    const ViewAxes& axes = viewAxes(view);
    const double mx = mousePixel.x;
    const double my = mousePixel.y;
    // mousePixel holds whole pixels; the polygon test takes them as integers.
    const int px = static_cast<int>(mx);
    const int py = static_cast<int>(my);
    const StrictSpan across(mx, axes.horizontal, axes.horizontalSign, view, ScreenAxis::Across);
    const StrictSpan down(my, axes.vertical, axes.verticalSign, view, ScreenAxis::Down);
    // Each vertex's side of the horizontal span worked out once, not once for each of the
    // (about eight) faces it is a corner of: a face then costs a byte a corner.
    // Every byte is written before it is read: no zero-fill.
    std::unique_ptr<std::uint8_t[]> sides;
    if (across.inFloatsOnly()) {
        sides = std::make_unique_for_overwrite<std::uint8_t[]>(
            static_cast<std::size_t>(VertexTable.count));
        across.sidesOfEveryVertex(sides.get());
    }
    std::array<ScreenPoint, MaxFaceVertices> corners{};
    int best = -1;
    double bestKey = 0;
    for (int i = 0; i < FaceTable.count; ++i) {
        const CornerList& face = FaceTable.digest(i);
        if (face.count == 0)
            continue;
        // The horizontal extent first: it alone turns away all but a narrow column of
        // faces.
        const bool acrossHolds =
            sides == nullptr ? across.holdsQuickly(face) : across.holdsBySides(face, sides.get());
        if (!acrossHolds || !down.holdsQuickly(face))
            continue;
        if (hasHiddenCorner(face))
            continue;
        for (std::size_t k = 0; k < face.count; ++k)
            corners[k] = worldToScreen(cornerVertex(face, k), view);
        if (!holdsPixel(corners, face.count, px, py))
            continue;
        double key = 0;
        for (std::size_t k = 0; k < face.count; ++k)
            key += depthOf(cornerVertex(face, k), axes.depth);
        if (best < 0 || nearer(key, bestKey, axes.nearestIsLargest)) {
            best = i;
            bestKey = key;
        }
    }
    if (best >= 0)
        selectFace(best);
    return best;
}

void fenceSelect(int x1, int y1, int x2, int y2, ViewId view) {
    const int left = std::min(x1, x2);
    const int right = std::max(x1, x2);
    const int top = std::min(y1, y2);
    const int bottom = std::max(y1, y2);
    // Toggled together: one by one, taking each out of a long selection would shift the
    // rest of the list every time.
    std::vector<int> inside;
    for (int i = 0; i < VertexTable.count; ++i) {
        const Vertex& vertex = VertexTable[i];
        if (vertex.hidden != 0)
            continue;
        const ScreenPoint s = worldToScreen(vertex, view);
        if (left < s.x && s.x < right && top < s.y && s.y < bottom)
            inside.push_back(i);
    }
    toggleVertexSelections(inside);
}
