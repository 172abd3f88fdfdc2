#include "views/projection.h"

#include <cstddef>
#include <memory>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

void ViewProjection::compute(ViewId view) {
    shownView = view;
    computed = VertexTable.count;
    // worldToScreen with the view's constants taken out of the loop.
    const ViewAxes& axes = viewAxes(view);
    float Vertex::*const across = axes.horizontal == 0   ? &Vertex::x
                                  : axes.horizontal == 1 ? &Vertex::y
                                                         : &Vertex::z;
    float Vertex::*const down = axes.vertical == 0   ? &Vertex::x
                                : axes.vertical == 1 ? &Vertex::y
                                                     : &Vertex::z;
    const double w = viewPixelSize[static_cast<std::size_t>(view)];
    const double e = viewWorldExtent[static_cast<std::size_t>(view)];
    const ViewCentre centre = viewCentre[static_cast<std::size_t>(view)];
    int hiddenSeen = 0;
#if defined(__SSE2__)
    // pixelOf of both axes at once, the same operations in the same order on each lane:
    // the two divisions, which bound the loop, cost about one.
    const __m128d signs = _mm_setr_pd(axes.horizontalSign, axes.verticalSign);
    const __m128d centres = _mm_setr_pd(centre.h, centre.v);
    const __m128d halfExtent = _mm_set1_pd(e / 2);
    const __m128d extent = _mm_set1_pd(e);
    const __m128d pixels = _mm_set1_pd(w);
    const __m128d nearEnd = _mm_set1_pd(-static_cast<double>(FarPixel));
    const __m128d farEnd = _mm_set1_pd(static_cast<double>(FarPixel));
#endif
    for (int i = 0; i < computed; ++i) {
        const Vertex& v = VertexTable[i];
#if defined(__SSE2__)
        const __m128d h = _mm_mul_pd(
            signs, _mm_setr_pd(static_cast<double>(v.*across), static_cast<double>(v.*down)));
        const __m128d value =
            _mm_mul_pd(_mm_div_pd(_mm_add_pd(halfExtent, _mm_sub_pd(h, centres)), extent), pixels);
        // Not above -FarPixel (NaN included) gives -FarPixel, at least FarPixel gives
        // FarPixel, both whole; the rest truncates.
        const __m128d above = _mm_cmpgt_pd(value, nearEnd);
        const __m128d clamped =
            _mm_min_pd(_mm_or_pd(_mm_and_pd(above, value), _mm_andnot_pd(above, nearEnd)), farEnd);
        // Both lanes, x then y as the point holds them, in one store.
        static_assert(sizeof(ScreenPoint) == 8 && offsetof(ScreenPoint, y) == 4);
        _mm_storel_epi64(reinterpret_cast<__m128i*>(&positions[static_cast<std::size_t>(i)]),
                         _mm_cvttpd_epi32(clamped));
#else
        positions[static_cast<std::size_t>(i)] = {
            pixelOf(axes.horizontalSign * static_cast<double>(v.*across), centre.h, w, e),
            pixelOf(axes.verticalSign * static_cast<double>(v.*down), centre.v, w, e)};
#endif
        hidden[static_cast<std::size_t>(i)] = v.hidden != 0 ? 1 : 0;
        hiddenSeen += v.hidden != 0 ? 1 : 0;
        displayStates[static_cast<std::size_t>(i)] = v.displayState;
        wireColours[static_cast<std::size_t>(i)] = static_cast<std::uint32_t>(v.wireColour);
    }
    hiddenCount = hiddenSeen;
}

bool ViewProjection::cornerOutsideTable(const Face& face, int first,
                                        std::array<ScreenPoint, MaxFaceVertices>& corners,
                                        bool skipHidden) const {
    for (int k = first; k < face.vertexCount; ++k) {
        const auto slot = static_cast<std::size_t>(k);
        const int index = tableIndexOf(face, k);
        const Vertex& vertex = *face.vertices[slot];
        if (skipHidden && vertex.hidden != 0)
            return false;
        corners[slot] = index >= 0 ? positions[static_cast<std::size_t>(index)]
                                   : worldToScreen(vertex, shownView);
    }
    return true;
}

ViewProjection& viewProjection() {
    // On the heap: a quarter of a megabyte in every thread's static storage would be paid
    // by threads that never draw.
    thread_local const std::unique_ptr<ViewProjection> projection =
        std::make_unique<ViewProjection>();
    return *projection;
}
