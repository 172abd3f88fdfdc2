#include "views/wireframe.h"

#include "scene/model.h"
#include "views/interaction.h"
#include "views/projection.h"
#include "views/view_options.h"
#include "views/view_window.h"

#include <array>
#include <cassert>
#include <cmath>
#include <cstring>
#include <limits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

constexpr std::uint8_t BackgroundLevel = 155;
constexpr std::int32_t PlusArm = 1;
constexpr std::int32_t SquareHalfSide = 5;
constexpr std::int32_t TickHalfLength = 3;
constexpr double LeastTickGap = 10; // pixels

// A face colour channel is a double on a 0-255 scale that nothing clamps: truncated to
// an integer (saturating, so that any value from a file is safe) and taken as a byte.
std::uint8_t channel(double value) {
    std::int64_t whole = 0;
    if (value >= static_cast<double>(std::numeric_limits<std::int32_t>::max()))
        whole = std::numeric_limits<std::int32_t>::max();
    else if (value > static_cast<double>(std::numeric_limits<std::int32_t>::min()))
        whole = static_cast<std::int64_t>(value);
    else
        whole = std::numeric_limits<std::int32_t>::min();
    return static_cast<std::uint8_t>(whole & 0xFF);
}

// The closing edge P(0) to P(n-1), then the others: P(k) back to P(k-1) for face edges,
// P(k-1) on to P(k) for outlines.
template <bool Forwards>
void edges(ViewWindow& target, const std::array<ScreenPoint, MaxFaceVertices>& p, int n,
           std::uint32_t value) {
    const auto last = static_cast<std::size_t>(n - 1);
    target.drawLine(p[0].x, p[0].y, p[last].x, p[last].y, value);
    for (std::size_t k = 1; k <= last; ++k) {
        const ScreenPoint a = Forwards ? p[k - 1] : p[k];
        const ScreenPoint b = Forwards ? p[k] : p[k - 1];
        target.drawLine(a.x, a.y, b.x, b.y, value);
    }
}

// A face's edges with its corners projected, as edges<false> draws them. A face whose
// corners the surface all holds needs no clipping on any of its edges (each lies between
// two corners). The drawing runs a few hundred instructions a face, so the colour is
// packed again only when a face's channels differ from the last ones packed.
template <int Bytes>
void faceEdgesAt(ViewWindow& target, const ViewProjection& projection) {
    DrawSurface& surface = target.surface;
    const ShortLines<Bytes> shortLines(surface.pitch);
    // The buffer's place and pitch held here, by value: a byte stored might be any
    // object's, so the surface's own fields would be read again after every pixel.
    std::uint8_t* const pixels = surface.pixels;
    const std::ptrdiff_t pitch = surface.pitch;
    const bool stamped = shortLines.covers(0, 0);
    // Inline at both uses: as a call, saving and restoring registers around each edge
    // of a few pixels cost as much as its stamp.
    const auto line =
        [ =, &surface, &shortLines ](ScreenPoint a, ScreenPoint b, std::uint32_t lineValue)
            __attribute__((always_inline)) {
        const std::int32_t dx = b.x - a.x;
        const std::int32_t dy = b.y - a.y;
        constexpr std::int32_t Reach = ShortLines<Bytes>::Reach;
        if (stamped && static_cast<std::uint32_t>(dx + Reach) <= 2 * Reach &&
            static_cast<std::uint32_t>(dy + Reach) <= 2 * Reach)
            shortLines.draw(pixels + a.y * pitch + static_cast<std::ptrdiff_t>(a.x) * Bytes, dx, dy,
                            lineValue);
        else
            surface.drawLineInside<Bytes>(a.x, a.y, b.x, b.y, lineValue);
    };
    std::array<ScreenPoint, MaxFaceVertices> corners{};
    // The colour last packed and the channels it was packed from; NaN matches nothing, and
    // channels that compare equal (0 and -0 included) pack alike.
    double red = std::numeric_limits<double>::quiet_NaN();
    double green = red;
    double blue = red;
    std::uint32_t value = 0;
    const auto takeColour = [&](const Face& face) __attribute__((always_inline)) {
        if (!(face.red == red && face.green == green && face.blue == blue)) {
            red = face.red;
            green = face.green;
            blue = face.blue;
            value = platform::packPixel(channel(red), channel(green), channel(blue),
                                        desktopBitsPerPixel);
        }
    };
    const int count = FaceTable.count;
    const bool anyHidden = projection.anyHidden();
#if defined(__SSE2__)
    static_assert(MaxVertices <= std::numeric_limits<std::int16_t>::max() + 1);
    const __m128i lastIndex = _mm_set1_epi16(static_cast<std::int16_t>(projection.count() - 1));
    // The last column and row, as (x, y) pairs of 16-bit lanes. The fast way needs every
    // pixel's column and row to fit 16 bits (a stamped row of at most 8192 bytes keeps the
    // columns well within), at least one pixel, and at least one vertex computed.
    const bool fast = stamped && projection.count() > 0 && surface.width() > 0 &&
                      surface.height() > 0 &&
                      surface.height() <= std::numeric_limits<std::int16_t>::max() + 1;
    // The corner count the fast way takes, or none when it cannot: one compare a face.
    const int fastCount = fast ? 8 : -1;
    const auto lastColumn = static_cast<std::int16_t>(surface.width() - 1);
    const auto lastRow = static_cast<std::int16_t>(surface.height() - 1);
    const __m128i lastPixel = _mm_setr_epi16(lastColumn, lastRow, lastColumn, lastRow, lastColumn,
                                             lastRow, lastColumn, lastRow);
    // x * Bytes + y * pitch of (x, y) pairs of 16-bit lanes; the stamps' pitch fits.
    const __m128i addressFactors = _mm_set1_epi32(static_cast<std::int32_t>(
        static_cast<std::uint32_t>(pitch) << 16 | static_cast<std::uint32_t>(Bytes)));
    // (dx + Reach) + (dy + Reach) * (2 * Reach + 1), the stamp's slot, likewise.
    constexpr std::int32_t Reach = ShortLines<Bytes>::Reach;
    const __m128i slotFactors = _mm_set1_epi32((2 * Reach + 1) << 16 | 1);
    const __m128i reach = _mm_set1_epi16(static_cast<std::int16_t>(Reach));
    const __m128i span = _mm_set1_epi16(static_cast<std::int16_t>(2 * Reach));
    const auto cornerAt = [&projection](int index) __attribute__((always_inline)) {
        const ScreenPoint p = projection.vertex(index);
        std::int64_t bits = 0;
        std::memcpy(&bits, &p, sizeof bits);
        return _mm_cvtsi64_si128(bits);
    };
#endif
    for (int i = 0; i < count; ++i) {
        const Face& face = FaceTable[i];
        const int n = face.vertexCount;
#if defined(__SSE2__)
        // The faces of 8 corners (every face of a dense mesh) worked out 8 corners and 8
        // edges at a time; what this does not cover, the general way below draws.
        static_assert(MaxFaceVertices == 8);
        if (n == fastCount) {
            const int* const indices = face.meshVertexIndex.data();
            const __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i*>(indices));
            const __m128i high = _mm_loadu_si128(reinterpret_cast<const __m128i*>(indices + 4));
            // Narrowed to 16 bits, saturating, an index outside the table stays outside
            // it (the table holds fewer than 2^15 vertices), and a negative one taken as
            // unsigned lies above every last index.
            const __m128i pastTable = _mm_subs_epu16(_mm_packs_epi32(low, high), lastIndex);
            if (_mm_movemask_epi8(_mm_cmpeq_epi16(pastTable, _mm_setzero_si128())) == 0xFFFF) {
                // The 8 flags together, with no branch for each.
                const auto hiddenAt = [&projection, indices](int k) {
                    return static_cast<int>(projection.isHidden(indices[k]));
                };
                if (anyHidden && (hiddenAt(0) | hiddenAt(1) | hiddenAt(2) | hiddenAt(3) |
                                  hiddenAt(4) | hiddenAt(5) | hiddenAt(6) | hiddenAt(7)) != 0)
                    continue;
                // Corners 0-1, 2-3, 4-5 and 6-7 as (x, y, x, y).
                const __m128i c01 = _mm_unpacklo_epi64(cornerAt(indices[0]), cornerAt(indices[1]));
                const __m128i c23 = _mm_unpacklo_epi64(cornerAt(indices[2]), cornerAt(indices[3]));
                const __m128i c45 = _mm_unpacklo_epi64(cornerAt(indices[4]), cornerAt(indices[5]));
                const __m128i c67 = _mm_unpacklo_epi64(cornerAt(indices[6]), cornerAt(indices[7]));
                // The coordinates narrowed to 16 bits, saturating: one outside the
                // surface stays outside, and a negative one taken as unsigned lies
                // above every last pixel.
                const __m128i a0 = _mm_packs_epi32(c01, c23);
                const __m128i a1 = _mm_packs_epi32(c45, c67);
                const __m128i zero = _mm_setzero_si128();
                const __m128i beyond =
                    _mm_or_si128(_mm_subs_epu16(a0, lastPixel), _mm_subs_epu16(a1, lastPixel));
                if (_mm_movemask_epi8(_mm_cmpeq_epi16(beyond, zero)) == 0xFFFF) {
                    takeColour(face);
                    // Inside the surface the coordinates fit 16 bits (a stamped surface is at
                    // most 8192 bytes a row), so a0 and a1 hold them exactly. Edge k runs from
                    // corner k to corner k - 1 (edge 0 to corner 7): its far ends are the
                    // corners moved up one place.
                    const __m128i b0 = _mm_or_si128(_mm_slli_si128(a0, 4), _mm_srli_si128(a1, 12));
                    const __m128i b1 = _mm_or_si128(_mm_slli_si128(a1, 4), _mm_srli_si128(a0, 12));
                    const __m128i e0 = _mm_sub_epi16(b0, a0);
                    const __m128i e1 = _mm_sub_epi16(b1, a1);
                    const __m128i d0 = _mm_add_epi16(e0, reach);
                    const __m128i d1 = _mm_add_epi16(e1, reach);
                    // dx + Reach and dy + Reach in [0, 2 Reach]: what is below 0 is above it
                    // unsigned, and what is above is left over from 2 Reach. Mostly every
                    // edge is covered, told at once; which ones are is worked out only when
                    // some is not.
                    const __m128i over0 = _mm_subs_epu16(d0, span);
                    const __m128i over1 = _mm_subs_epu16(d1, span);
                    if (_mm_movemask_epi8(_mm_cmpeq_epi16(_mm_or_si128(over0, over1), zero)) ==
                        0xFFFF) {
                        // Every edge's first end is a corner, and its last end, where it
                        // draws it, the next one's first: the face's pixels are its
                        // corners and the pixels between each edge's ends, in any order
                        // as the face has one colour. The places of the corners and of the
                        // first pixels between are taken from the registers, not read
                        // back from memory or from the table.
                        const __m128i o0 = _mm_madd_epi16(a0, addressFactors);
                        const __m128i o1 = _mm_madd_epi16(a1, addressFactors);
                        const __m128i f0 = _mm_add_epi32(
                            o0, ShortLines<Bytes>::firstBetweenOffsets(e0, addressFactors));
                        const __m128i f1 = _mm_add_epi32(
                            o1, ShortLines<Bytes>::firstBetweenOffsets(e1, addressFactors));
                        const auto storeFour =
                            [ pixels, value ](__m128i offsets) __attribute__((always_inline)) {
                            const auto firstTwo =
                                static_cast<std::uint64_t>(_mm_cvtsi128_si64(offsets));
                            const auto lastTwo = static_cast<std::uint64_t>(
                                _mm_cvtsi128_si64(_mm_unpackhi_epi64(offsets, offsets)));
                            ShortLines<Bytes>::store(pixels + static_cast<std::int32_t>(firstTwo),
                                                     value);
                            ShortLines<Bytes>::store(
                                pixels + static_cast<std::int32_t>(firstTwo >> 32), value);
                            ShortLines<Bytes>::store(pixels + static_cast<std::int32_t>(lastTwo),
                                                     value);
                            ShortLines<Bytes>::store(
                                pixels + static_cast<std::int32_t>(lastTwo >> 32), value);
                        };
                        storeFour(o0);
                        storeFour(o1);
                        storeFour(f0);
                        storeFour(f1);
                        // Only an edge Reach pixels long along an axis has a second pixel
                        // between its ends.
                        const __m128i size =
                            _mm_max_epi16(_mm_max_epi16(e0, _mm_sub_epi16(zero, e0)),
                                          _mm_max_epi16(e1, _mm_sub_epi16(zero, e1)));
                        if (_mm_movemask_epi8(_mm_cmpeq_epi16(size, reach)) != 0) {
                            alignas(16) std::int32_t offsets[8];
                            alignas(16) std::int32_t slots[8];
                            _mm_store_si128(reinterpret_cast<__m128i*>(offsets), o0);
                            _mm_store_si128(reinterpret_cast<__m128i*>(offsets + 4), o1);
                            _mm_store_si128(reinterpret_cast<__m128i*>(slots),
                                            _mm_madd_epi16(d0, slotFactors));
                            _mm_store_si128(reinterpret_cast<__m128i*>(slots + 4),
                                            _mm_madd_epi16(d1, slotFactors));
                            for (int k = 0; k < 8; ++k)
                                shortLines.drawSecondBetween(
                                    pixels + offsets[k], static_cast<std::size_t>(slots[k]), value);
                        }
                        continue;
                    }
                    // An edge is covered when both lanes of its pair are.
                    const __m128i in0 = _mm_cmpeq_epi16(over0, zero);
                    const __m128i in1 = _mm_cmpeq_epi16(over1, zero);
                    const int covered =
                        _mm_movemask_ps(
                            _mm_castsi128_ps(_mm_and_si128(in0, _mm_slli_epi32(in0, 16)))) |
                        _mm_movemask_ps(
                            _mm_castsi128_ps(_mm_and_si128(in1, _mm_slli_epi32(in1, 16))))
                            << 4;
                    alignas(16) std::int32_t offsets[8];
                    alignas(16) std::int32_t slots[8];
                    _mm_store_si128(reinterpret_cast<__m128i*>(offsets),
                                    _mm_madd_epi16(a0, addressFactors));
                    _mm_store_si128(reinterpret_cast<__m128i*>(offsets + 4),
                                    _mm_madd_epi16(a1, addressFactors));
                    _mm_store_si128(reinterpret_cast<__m128i*>(slots),
                                    _mm_madd_epi16(d0, slotFactors));
                    _mm_store_si128(reinterpret_cast<__m128i*>(slots + 4),
                                    _mm_madd_epi16(d1, slotFactors));
                    // Some edge too long for the stamps: those drawn in full.
                    for (int k = 0; k < 8; ++k) {
                        if ((covered >> k & 1) != 0) {
                            shortLines.drawSlot(pixels + offsets[k],
                                                static_cast<std::size_t>(slots[k]), value);
                        } else {
                            const ScreenPoint a = projection.vertex(indices[k]);
                            const ScreenPoint b = projection.vertex(indices[(k + 7) & 7]);
                            surface.drawLineInside<Bytes>(a.x, a.y, b.x, b.y, value);
                        }
                    }
                    continue;
                }
            }
        }
#endif
        if (n == 0 || !projection.cornersOf(face, corners, true))
            continue;
        takeColour(face);
        bool inside = true;
        for (std::size_t k = 0; k < static_cast<std::size_t>(n); ++k)
            inside &= surface.holds(corners[k].x, corners[k].y);
        if (!inside) {
            edges<false>(target, corners, n, value);
            continue;
        }
        const auto last = static_cast<std::size_t>(n - 1);
        line(corners[0], corners[last], value);
        for (std::size_t k = 1; k <= last; ++k)
            line(corners[k], corners[k - 1], value);
    }
}

// The steps with the view's vertices projected once for all of them. The fast paths need
// the surface locked in a depth they write; anything else takes drawLine's own way.
void faceEdges(ViewWindow& target, const ViewProjection& projection) {
    const DrawSurface& surface = target.surface;
    if (surface.backLocked && surface.depth() == 24) {
        faceEdgesAt<3>(target, projection);
    } else if (surface.backLocked && surface.depth() == 16) {
        faceEdgesAt<2>(target, projection);
    } else {
        std::array<ScreenPoint, MaxFaceVertices> corners{};
        for (int i = 0; i < FaceTable.count; ++i) {
            const Face& face = FaceTable[i];
            if (face.vertexCount == 0 || !projection.cornersOf(face, corners, true))
                continue;
            const std::uint32_t value = platform::packPixel(
                channel(face.red), channel(face.green), channel(face.blue), desktopBitsPerPixel);
            // The closing edge first, then each corner back to the one before it.
            edges<false>(target, corners, face.vertexCount, value);
        }
    }
}

// A marker drawn through drawLine, clipped at the surface's edges.
void clippedMarker(ViewWindow& target, ScreenPoint p, int displayState, std::uint32_t value) {
    if (displayState == 1) {
        target.drawLine(p.x - PlusArm, p.y, p.x + PlusArm, p.y, value);
        target.drawLine(p.x, p.y - PlusArm, p.x, p.y + PlusArm, value);
    } else if (displayState == 2) {
        const std::int32_t s = SquareHalfSide;
        target.surface.putPixel(p.x, p.y, value);
        target.drawLine(p.x - s, p.y - s, p.x + s, p.y - s, value);
        target.drawLine(p.x - s, p.y + s, p.x + s, p.y + s, value);
        target.drawLine(p.x - s, p.y - s, p.x - s, p.y + s, value);
        target.drawLine(p.x + s, p.y - s, p.x + s, p.y + s, value);
    }
}

// What the marker stamps need of the surface, worked out once for all the markers. A marker
// whose arm is a pixels long is stamped when a <= x < w - a and a <= y < h - a, told as
// unsigned x - a < w - 2a (the positions lie within +-2^30). The buffer's place and pitch
// are held here by value, as a byte stored might be any object's.
struct MarkerStamps {
    std::uint8_t* pixels;
    std::ptrdiff_t pitch;
    std::uint32_t plusColumns;
    std::uint32_t plusRows;
    std::uint32_t squareColumns;
    std::uint32_t squareRows;
};

// Stamps the markers from `from` on, each wholly inside the surface, up to the first marker
// that needs clipping; returns that marker's index, or the number of vertices computed when
// none is left. Hidden vertices and display states that draw nothing are passed over. Each
// marker is of one colour, so the order of its own pixels does not show. Out of line and
// with no call inside, the loop keeps its limits and the buffer's place in registers; a call
// to the clipped path in the loop had them saved on the stack and read back for every marker.
template <int Bytes>
[[gnu::noinline]] int stampMarkers(const MarkerStamps& stamps, const ViewProjection& projection,
                                   int from) {
    std::uint8_t* const pixels = stamps.pixels;
    const std::ptrdiff_t pitch = stamps.pitch;
    const std::uint32_t plusColumns = stamps.plusColumns;
    const std::uint32_t plusRows = stamps.plusRows;
    const std::uint32_t squareColumns = stamps.squareColumns;
    const std::uint32_t squareRows = stamps.squareRows;
    const int count = projection.count();
    const bool anyHidden = projection.anyHidden();
    const auto put = [](std::uint8_t * at, std::uint32_t value) __attribute__((always_inline)) {
        ShortLines<Bytes>::store(at, value);
    };
    for (int i = from; i < count; ++i) {
        if (anyHidden && projection.isHidden(i))
            continue;
        const int state = projection.displayStateOf(i);
        // The point's two halves loaded on their own: as one 8-byte load, they were
        // taken apart in a vector register.
        const ScreenPoint p{projection.vertex(i).x, projection.vertex(i).y};
        if (state == 1) {
            if (static_cast<std::uint32_t>(p.x - PlusArm) >= plusColumns ||
                static_cast<std::uint32_t>(p.y - PlusArm) >= plusRows)
                return i;
            const std::uint32_t value = projection.wireColourOf(i);
            std::uint8_t* const centre =
                pixels + p.y * pitch + static_cast<std::ptrdiff_t>(p.x) * Bytes;
            // The row of three in two stores: 8 bytes and the last one at 24 bits, 4 and
            // 2 at 16, from the colour repeated.
            if constexpr (Bytes == 3) {
                const std::uint64_t v = value & 0xFFFFFF;
                const std::uint64_t row = v | v << 24 | v << 48;
                std::memcpy(centre - 3, &row, 8);
                centre[5] = static_cast<std::uint8_t>(value >> 16);
            } else {
                const std::uint32_t v = value & 0xFFFF;
                const std::uint32_t pair = v | v << 16;
                std::memcpy(centre - 2, &pair, 4);
                const auto single = static_cast<std::uint16_t>(v);
                std::memcpy(centre + 2, &single, 2);
            }
            put(centre - pitch, value);
            put(centre + pitch, value);
        } else if (state == 2) {
            if (static_cast<std::uint32_t>(p.x - SquareHalfSide) >= squareColumns ||
                static_cast<std::uint32_t>(p.y - SquareHalfSide) >= squareRows)
                return i;
            const std::uint32_t value = projection.wireColourOf(i);
            const std::int32_t s = SquareHalfSide;
            std::uint8_t* const centre =
                pixels + p.y * pitch + static_cast<std::ptrdiff_t>(p.x) * Bytes;
            put(centre, value);
            for (std::ptrdiff_t d = -s; d <= s; ++d) {
                put(centre - s * pitch + d * Bytes, value);
                put(centre + s * pitch + d * Bytes, value);
            }
            for (std::ptrdiff_t d = 1 - s; d < s; ++d) {
                put(centre + d * pitch - s * Bytes, value);
                put(centre + d * pitch + s * Bytes, value);
            }
        }
    }
    return count;
}

// Markers wholly inside the surface are stamped, the others drawn through drawLine, in the
// vertices' order (markers may overlap, and the later one shows).
template <int Bytes>
void vertexMarkersAt(ViewWindow& target, const ViewProjection& projection) {
    const DrawSurface& surface = target.surface;
    const auto w = static_cast<std::uint32_t>(surface.width());
    const auto h = static_cast<std::uint32_t>(surface.height());
    const auto stampedSpan = [](std::uint32_t size, std::int32_t a) {
        const auto both = 2 * static_cast<std::uint32_t>(a);
        return size > both ? size - both : 0;
    };
    const MarkerStamps stamps{surface.pixels,
                              surface.pitch,
                              stampedSpan(w, PlusArm),
                              stampedSpan(h, PlusArm),
                              stampedSpan(w, SquareHalfSide),
                              stampedSpan(h, SquareHalfSide)};
    const int count = projection.count();
    for (int i = stampMarkers<Bytes>(stamps, projection, 0); i < count;
         i = stampMarkers<Bytes>(stamps, projection, i + 1))
        clippedMarker(target, projection.vertex(i), projection.displayStateOf(i),
                      projection.wireColourOf(i));
}

void vertexMarkers(ViewWindow& target, const ViewProjection& projection) {
    const DrawSurface& surface = target.surface;
    if (surface.backLocked && surface.depth() == 24) {
        vertexMarkersAt<3>(target, projection);
    } else if (surface.backLocked && surface.depth() == 16) {
        vertexMarkersAt<2>(target, projection);
    } else {
        for (int i = 0; i < projection.count(); ++i)
            if (!projection.isHidden(i))
                clippedMarker(target, projection.vertex(i), projection.displayStateOf(i),
                              projection.wireColourOf(i));
    }
}

void selectedFaces(ViewWindow& target, const ViewProjection& projection) {
    std::array<ScreenPoint, MaxFaceVertices> corners{};
    for (int j = 0; j < FaceSelection.count; ++j) {
        const Face& face = FaceTable[FaceSelection[j]];
        if (face.vertexCount == 0)
            continue;
        projection.cornersOf(face, corners, false);
        // Hidden corners or not, forwards: closing edge, then each corner to the next.
        edges<true>(target, corners, face.vertexCount, SelectedFaceValue);
    }
}

} // namespace

void drawOrthoView(ViewId view) {
    paintOrthoView(view);
    ViewWindow& target = viewWindow(view);
    target.present();
    target.needsRedraw = 0;
}

void paintOrthoView(ViewId view) {
    ViewWindow& target = viewWindow(view);
    ViewProjection& projection = viewProjection();
    projection.compute(view);
    target.clear(BackgroundLevel, BackgroundLevel, BackgroundLevel);
    target.lock();
    faceEdges(target, projection);
    if (fenceActive)
        drawFenceRectangle(view);
    if (showRulers)
        drawRulers(view, lastView == view ? showMouseAxes != 0 : false);
    vertexMarkers(target, projection);
    selectedFaces(target, projection);
    target.unlock();
}

void drawFaceEdges(ViewId view) {
    viewProjection().compute(view);
    faceEdges(viewWindow(view), viewProjection());
}

void drawFenceRectangle(ViewId view) {
    ViewWindow& target = viewWindow(view);
    const std::uint32_t value =
        platform::packPixel(FenceRed, FenceGreen, FenceBlue, desktopBitsPerPixel);
    // mousePixel holds whole pixels of a 16-bit position word.
    const auto mx = static_cast<std::int32_t>(mousePixel.x);
    const auto my = static_cast<std::int32_t>(mousePixel.y);
    const std::int32_t ax = fenceAnchorX;
    const std::int32_t ay = fenceAnchorY;
    target.drawLine(mx, my, mx, ay, value);
    target.drawLine(mx, my, ax, my, value);
    target.drawLine(ax, my, ax, ay, value);
    target.drawLine(mx, ay, ax, ay, value);
}

void drawRulers(ViewId view, bool withMouseAxes) {
    ViewWindow& target = viewWindow(view);
    const std::int32_t w = viewPixelSize[static_cast<std::size_t>(view)];
    const std::uint32_t value = RulerColour;
    if (withMouseAxes) {
        const auto x = static_cast<std::int32_t>(mousePixel.x + 1.0);
        const auto y = static_cast<std::int32_t>(mousePixel.y);
        target.drawLine(x, 0, x, w - 1, value);
        target.drawLine(0, y, w - 1, y, value);
    }
    const double pixels = w;
    const double e = viewWorldExtent[static_cast<std::size_t>(view)];
    const ViewCentre centre = viewCentre[static_cast<std::size_t>(view)];
    // The row of the horizontal axis and the column of the vertical one: where 0 lies.
    const std::int32_t axisRow = pixelOf(0, centre.v, pixels, e);
    const std::int32_t axisColumn = pixelOf(0, centre.h, pixels, e);
    const bool rowShown = axisRow >= 0 && axisRow < w;
    const bool columnShown = axisColumn >= 0 && axisColumn < w;
    if (rowShown)
        target.drawLine(0, axisRow, w - 1, axisRow, value);
    if (columnShown)
        target.drawLine(axisColumn, 0, axisColumn, w - 1, value);
    const double step = rulerTickStep(pixels, e);
    // Every tick pixel of one screen axis that lies inside the view: a k from one below the
    // first shown to one past the last, about W / 10 of them at most.
    const auto eachTick = [&](double c, auto&& draw) {
        const double last = std::ceil((c + e / 2) / step) + 1;
        for (double k = std::floor((c - e / 2) / step) - 1; k <= last; ++k) {
            const std::int32_t t = pixelOf(k * step, c, pixels, e);
            if (t >= 0 && t < w)
                draw(t);
        }
    };
    // One colour for all: the order of the lines does not show.
    if (rowShown)
        eachTick(centre.h, [&](std::int32_t t) {
            target.drawLine(t, axisRow - TickHalfLength, t, axisRow + TickHalfLength, value);
        });
    if (columnShown)
        eachTick(centre.v, [&](std::int32_t t) {
            target.drawLine(axisColumn - TickHalfLength, t, axisColumn + TickHalfLength, t, value);
        });
}

double rulerTickStep(double w, double e) {
    assert(w > 0 && e > 0);
    // From a decade below the least gap's on, up the 1-2-5 series. Powers of ten up to
    // 10^22 are exact doubles, so a step below 1 is the quotient nearest it (0.1 is 1 / 10).
    int exponent = static_cast<int>(std::floor(std::log10(LeastTickGap * e / w))) - 1;
    for (;; ++exponent) {
        double decade = 1;
        for (int i = 0; i < (exponent < 0 ? -exponent : exponent); ++i)
            decade *= 10;
        for (const double mantissa : {1.0, 2.0, 5.0}) {
            const double step = exponent < 0 ? mantissa / decade : mantissa * decade;
            if (step * w / e >= LeastTickGap)
                return step;
        }
    }
}

void drawVertexMarkers(ViewId view) {
    viewProjection().compute(view);
    vertexMarkers(viewWindow(view), viewProjection());
}

void drawSelectedFaces(ViewId view) {
    viewProjection().compute(view);
    selectedFaces(viewWindow(view), viewProjection());
}
