// A view's drawing surfaces: its own drawing object, the primary surface clipped to the
// view's window and an off-screen back buffer as large as the window's client area, with
// the pixel and line primitives the orthographic views draw with.
//
// Pixel (x, y) of the back buffer begins at pixels + y * pitch + x * (depth / 8), the
// depth being bitsPerPixel (for a window's surface its application record's, as the back
// buffer takes the display's layout, which start-up has made sure is that depth), in the
// 16-bit 5-6-5 or 24-bit format of platform/pixel_format.h. A pixel value is a 32-bit
// unsigned integer in one of these formats; only its low 16 or 24 bits are written. Pixels outside
// surfaceRect, and pixels at any other depth, are never written.
#pragma once

#include "platform/ddraw.h"
#include "platform/pixel_format.h"

#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

class AppWindow;

// drawLine's pixels for every line whose second end lies at most Reach pixels from its
// first along each axis, as byte offsets from the first end in a buffer of a given pitch,
// Bytes (2 or 3) bytes a pixel: a line of a dense mesh's picture is then a few stores at
// fixed offsets, with no branch on its direction or length to mispredict. Every line gets
// Reach + 1 stores, its last pixel repeated after its own ones, which writes nothing new
// as a line has one colour. The offsets follow from the line's two differences alone:
// the fixed-point steps start at a whole pixel, so a step's pixel is the first end's plus
// the floor of the step's own fixed-point offset.
template <int Bytes>
class ShortLines {
public:
    static constexpr std::int32_t Reach = 3;

    // The table for rows `pitch` bytes apart; a pitch whose offsets would not fit 16 bits
    // gives a table that covers no line.
    explicit ShortLines(std::ptrdiff_t pitch) : usable(pitch > 0 && pitch <= 8192) {
        for (std::int32_t dy = -Reach; dy <= Reach && usable; ++dy)
            for (std::int32_t dx = -Reach; dx <= Reach; ++dx) {
                const std::int32_t ax = dx < 0 ? -dx : dx;
                const std::int32_t ay = dy < 0 ? -dy : dy;
                const std::int32_t n = ax > ay ? ax : ay;
                // Vertical and horizontal lines include their last end, sloped ones not.
                const std::int32_t pixelCount = dx == 0 || dy == 0 ? n + 1 : n;
                const std::int32_t sx = n == 0 ? 0 : dx * 1024 / n;
                const std::int32_t sy = n == 0 ? 0 : dy * 1024 / n;
                std::uint64_t word = 0;
                for (std::int32_t k = 0; k <= Reach; ++k) {
                    const std::int32_t step = k < pixelCount ? k : pixelCount - 1;
                    const std::ptrdiff_t offset =
                        ((step * sy) >> 10) * pitch + ((step * sx) >> 10) * Bytes;
                    word |= static_cast<std::uint64_t>(static_cast<std::uint16_t>(offset))
                            << (16 * k);
                }
                packed[slot(dx, dy)] = word;
                // Steps 1 and 2 where they lie strictly between the ends (steps
                // 1 to n - 1), else the last step before them that does, else step 0.
                const std::int32_t between = n > 1 ? n - 1 : 0;
                std::uint32_t innerWord = 0;
                for (std::int32_t k = 0; k < 2; ++k) {
                    const std::int32_t step = k + 1 <= between ? k + 1 : between;
                    const std::ptrdiff_t offset =
                        ((step * sy) >> 10) * pitch + ((step * sx) >> 10) * Bytes;
                    innerWord |= static_cast<std::uint32_t>(static_cast<std::uint16_t>(offset))
                                 << (16 * k);
                }
                inner[slot(dx, dy)] = innerWord;
            }
    }

    // Whether a line of these differences is one of the table's.
    bool covers(std::int32_t dx, std::int32_t dy) const {
        return static_cast<std::uint32_t>(dx + Reach) <= 2 * Reach &&
               static_cast<std::uint32_t>(dy + Reach) <= 2 * Reach && usable;
    }
    // The line from `first`, its first end's first byte, by (dx, dy). Assumes covers(dx,
    // dy) and the whole line inside a locked back buffer of the table's pitch and depth.
    void draw(std::uint8_t* first, std::int32_t dx, std::int32_t dy, std::uint32_t value) const {
        drawSlot(first, slot(dx, dy), value);
    }
    // draw with the table's slot (dy + Reach) * (2 * Reach + 1) + dx + Reach worked out by
    // the caller, for callers that work out several lines' slots at once. Assumes as draw.
    void drawSlot(std::uint8_t* first, std::size_t lineSlot, std::uint32_t value) const {
        static_assert(Reach == 3);
        // The four offsets in one word, read once: a byte store may alias anything, and
        // reading each offset again after the stores before it stalls the processor.
        const std::uint64_t word = packed[lineSlot];
        store(first + static_cast<std::int16_t>(word), value);
        store(first + static_cast<std::int16_t>(word >> 16), value);
        store(first + static_cast<std::int16_t>(word >> 32), value);
        store(first + static_cast<std::int16_t>(word >> 48), value);
    }

    // The pixels strictly between a line's two ends, for callers that draw both ends
    // themselves (drawLine's pixels are then these and the ends, the last end included
    // for a sloped line too): a line of a dense mesh's picture is mostly one or two
    // pixels long, with nothing between its ends, where the stamp of draw stores the
    // same pixels again and again. drawFirstBetween writes the first pixel after the
    // first end, drawSecondBetween the second one, which only a line Reach pixels long
    // along an axis has; where there is no such pixel each writes the pixel before it
    // again (the first end, at worst). Assume as drawSlot.
    void drawFirstBetween(std::uint8_t* first, std::size_t lineSlot, std::uint32_t value) const {
        store(first + static_cast<std::int16_t>(inner[lineSlot]), value);
    }
    void drawSecondBetween(std::uint8_t* first, std::size_t lineSlot, std::uint32_t value) const {
        store(first + static_cast<std::int16_t>(inner[lineSlot] >> 16), value);
    }
    // The offset drawFirstBetween writes at, from its first end's first byte.
    std::int16_t firstBetweenOffset(std::size_t lineSlot) const {
        return static_cast<std::int16_t>(inner[lineSlot]);
    }
#if defined(__SSE2__)
    // firstBetweenOffset of four lines at once, worked out in the registers rather than
    // read from the table (a face's corners are there already): their differences as
    // (dx, dy) pairs of 16-bit lanes, each at most Reach either way, and the buffer's
    // (Bytes, pitch) as a pair of 16-bit lanes in every 32-bit lane; the offsets come as
    // 32-bit lanes. A line of n = max(|dx|, |dy|) >= 2 steps moves one pixel along an
    // axis where its difference is n or -n at its first step, and the floor of a fraction
    // of a pixel otherwise, -1 where the difference is negative and 0 where it is not; a
    // line of fewer steps has nothing between its ends and gives offset 0 (its first end).
    static __m128i firstBetweenOffsets(__m128i d, __m128i addressFactors) {
        const __m128i zero = _mm_setzero_si128();
        const __m128i size = _mm_max_epi16(d, _mm_sub_epi16(zero, d));
        const __m128i sizeAcross = _mm_shufflehi_epi16(_mm_shufflelo_epi16(size, 0xB1), 0xB1);
        const __m128i n = _mm_max_epi16(size, sizeAcross);
        // The mask of a negative difference less the mask of one equal to n: -1, 0 or 1.
        const __m128i step = _mm_sub_epi16(_mm_cmplt_epi16(d, zero), _mm_cmpeq_epi16(d, n));
        const __m128i between = _mm_cmpgt_epi16(n, _mm_set1_epi16(1));
        return _mm_madd_epi16(_mm_and_si128(step, between), addressFactors);
    }
#endif

    // storePixel's bytes, written one by one so that no temporary goes through memory.
    static void store(std::uint8_t* p, std::uint32_t value) {
        p[0] = static_cast<std::uint8_t>(value);
        p[1] = static_cast<std::uint8_t>(value >> 8);
        if constexpr (Bytes == 3)
            p[2] = static_cast<std::uint8_t>(value >> 16);
    }

private:
    static std::size_t slot(std::int32_t dx, std::int32_t dy) {
        return static_cast<std::size_t>((dy + Reach) * (2 * Reach + 1) + dx + Reach);
    }

    bool usable;
    std::uint64_t packed[(2 * Reach + 1) * (2 * Reach + 1)]{};
    // The offsets of drawFirstBetween and drawSecondBetween, 16 bits each.
    std::uint32_t inner[(2 * Reach + 1) * (2 * Reach + 1)]{};
};

class DrawSurface {
public:
    DrawSurface() = default;
    // Releases what the surface still holds.
    ~DrawSurface();
    DrawSurface(const DrawSurface&) = delete;
    DrawSurface& operator=(const DrawSurface&) = delete;

    // Makes the drawing object, the primary surface, the back buffer (in video memory,
    // else in system memory) of the window's client size and the clipper bound to the
    // window, and refreshes the window's screenClientRect. Returns 1, or 0 at the first
    // step that fails; what was made before stays here until releaseAll. A window whose
    // hwnd is null (prepared, never created) gives a surface that is never shown: its
    // present succeeds and copies nothing.
    int createForWindow(AppWindow* window);
    // The same surfaces for no window, width x height pixels at `depth` (16 or 24), for
    // the command-line tool, tests and benchmarks: the platform is told to give windowless
    // back buffers that layout, and a present succeeds and copies nothing. Returns 1, or 0
    // at the first step that fails, as createForWindow.
    int createWithoutWindow(int width, int height, int depth);
    // Releases the back buffer, the primary surface, the clipper and the drawing object,
    // each only if held. Nothing happens without a drawing object.
    void releaseAll();

    // Locks the whole back buffer: 1 with pixels and pitch set and backLocked 1; 0 when
    // it cannot be locked, or when its pixels are not in the window's depth, which every
    // write assumes (pixels and pitch then keep their old values).
    int lockBack();
    // Unlocks the back buffer and clears backLocked; returns 1 whatever the platform says.
    int unlockBack();
    // Fills the whole back buffer with `value` (must not be locked): 1, or 0 on failure.
    int fillBack(std::uint32_t value);
    // Copies the whole back buffer onto the window's client area at its current
    // screenClientRect: 1, or 0 on failure (the next redraw tries again).
    int present();

    // Sets one pixel if it lies inside the surface. Outside a lock it takes its own lock
    // around the write (and writes nothing if that fails); inside one it leaves it held.
    void putPixel(std::int32_t x, std::int32_t y, std::uint32_t value);
    // Row y from x1 to x2 inclusive, in either order.
    void horizontalSpan(std::int32_t x1, std::int32_t y, std::int32_t x2, std::uint32_t value);
    // Column x from y1 to y2 inclusive, in either order.
    void verticalSpan(std::int32_t x, std::int32_t y1, std::int32_t y2, std::uint32_t value);
    // A sloped line in fixed point with 10 fractional bits: n = max(|dx|, |dy|) pixels
    // from (x1, y1), which is drawn, towards (x2, y2), which is not.
    void steppedLine(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2,
                     std::uint32_t value);
    // A vertical or horizontal line includes both ends, a sloped one leaves out the last.
    // Returns 1.
    int drawLine(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2,
                 std::uint32_t value) {
        // The short vertical and horizontal lines inside a locked surface, which make up
        // most of a dense mesh's picture, are drawn right here; everything else goes
        // through the general path.
        if (backLocked) {
            const int bits = depth();
            const auto w = static_cast<std::uint32_t>(width());
            const auto h = static_cast<std::uint32_t>(height());
            if (x1 == x2) {
                if (static_cast<std::uint32_t>(x1) < w && static_cast<std::uint32_t>(y1) < h &&
                    static_cast<std::uint32_t>(y2) < h) {
                    const std::int32_t top = y1 < y2 ? y1 : y2;
                    const std::int32_t count = (y1 < y2 ? y2 - y1 : y1 - y2) + 1;
                    std::uint8_t* row = pixels + static_cast<std::ptrdiff_t>(top) * pitch;
                    if (bits == 24)
                        return run<3>(row + x1 * 3, pitch, count, value);
                    if (bits == 16)
                        return run<2>(row + x1 * 2, pitch, count, value);
                }
            } else if (y1 == y2) {
                if (static_cast<std::uint32_t>(y1) < h && static_cast<std::uint32_t>(x1) < w &&
                    static_cast<std::uint32_t>(x2) < w) {
                    const std::int32_t left = x1 < x2 ? x1 : x2;
                    const std::int32_t count = (x1 < x2 ? x2 - x1 : x1 - x2) + 1;
                    std::uint8_t* row = pixels + static_cast<std::ptrdiff_t>(y1) * pitch;
                    if (bits == 24)
                        return run<3>(row + left * 3, 3, count, value);
                    if (bits == 16)
                        return run<2>(row + left * 2, 2, count, value);
                }
            }
        }
        return drawAnyLine(x1, y1, x2, y2, value);
    }
    // Spans and lines write only their pixels inside the surface, with no cost for the
    // parts outside, so coordinates may lie anywhere in the 32-bit range. Called outside a
    // lock they take their own lock around the whole line, as putPixel does.

    // Whether pixel (x, y) lies inside the surface.
    bool holds(std::int32_t x, std::int32_t y) const {
        return static_cast<std::uint32_t>(x) < static_cast<std::uint32_t>(width()) &&
               static_cast<std::uint32_t>(y) < static_cast<std::uint32_t>(height());
    }
    // Exactly drawLine's pixels for a line whose two ends the surface holds, with none of
    // its clipping: the edges of a picture mostly lie wholly inside, and their lines are
    // a few pixels long, so that the tests would cost more than the pixels. Assumes the
    // back buffer locked at a depth of Bytes (2 or 3) * 8 and both ends inside; the
    // surface is less than 2^20 pixels across, so that the fixed-point positions and the
    // step's numerator fit 32 bits.
    template <int Bytes>
    void drawLineInside(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2,
                        std::uint32_t value) {
        if (x1 == x2) {
            const std::int32_t top = y1 < y2 ? y1 : y2;
            const std::int32_t count = (y1 < y2 ? y2 - y1 : y1 - y2) + 1;
            run<Bytes>(at(x1, top), pitch, count, value);
        } else if (y1 == y2) {
            const std::int32_t left = x1 < x2 ? x1 : x2;
            rowInside<Bytes>(at(left, y1), (x1 < x2 ? x2 - x1 : x1 - x2) + 1, value);
        } else {
            stepsInside<Bytes>(x1, y1, x2, y2, value);
        }
    }
    // `count` (at least 1) pixels of one row from `start`, a pixel the surface holds, with
    // the others to its right inside as well. At 24 bits all but the last are written 4
    // bytes at a time, the fourth byte being the next pixel's, written again just after.
    template <int Bytes>
    static void rowInside(std::uint8_t* start, std::int32_t count, std::uint32_t value) {
        if constexpr (Bytes == 3) {
            const std::uint8_t bytes[4] = {static_cast<std::uint8_t>(value),
                                           static_cast<std::uint8_t>(value >> 8),
                                           static_cast<std::uint8_t>(value >> 16), 0};
            std::uint8_t* const last = start + (count - 1) * 3;
            for (; start != last; start += 3)
                std::memcpy(start, bytes, 4);
            platform::storePixel<3>(last, value);
        } else {
            run<Bytes>(start, Bytes, count, value);
        }
    }
    // The first byte of pixel (x, y) in the locked back buffer.
    std::uint8_t* at(std::int32_t x, std::int32_t y) const {
        return pixels + static_cast<std::ptrdiff_t>(y) * pitch +
               static_cast<std::ptrdiff_t>(x) * (bitsPerPixel / 8);
    }

    // The value of pixel (x, y) as stored in the back buffer, for pictures and checks;
    // 0 outside the surface or without a back buffer. Needs no lock.
    std::uint32_t pixelValue(std::int32_t x, std::int32_t y) const;
    // The depth the surface was made for (bitsPerPixel).
    int depth() const { return bitsPerPixel; }
    std::int32_t width() const { return surfaceRect.right - surfaceRect.left; }
    std::int32_t height() const { return surfaceRect.bottom - surfaceRect.top; }

    platform::DDSURFACEDESC lockDescription{};
    platform::IDirectDraw* directDraw = nullptr;
    platform::IDirectDrawSurface* frontSurface = nullptr;
    platform::IDirectDrawSurface* backSurface = nullptr;
    platform::IDirectDrawClipper* clipper = nullptr;
    std::uint8_t* pixels = nullptr; // pixel (0, 0), valid while locked
    std::int32_t backLocked = 0;
    AppWindow* window = nullptr; // not owned; none for a surface made without a window
    // Bits per pixel of the pixel values: at createForWindow the window's application
    // record's (0 without one), at createWithoutWindow the depth asked for.
    int bitsPerPixel = 0;
    platform::RECT surfaceRect{};
    std::int32_t pitch = 0;

private:
    // The primary surface, the back buffer of surfaceRect's size and the clipper bound to
    // `hwnd` (none for a surface without a window).
    int createBuffers(platform::HWND hwnd);
    // `count` pixels from `at`, `step` bytes apart.
    // Returns 1, drawLine's result.
    template <int Bytes>
    static int run(std::uint8_t* at, std::ptrdiff_t step, std::int32_t count, std::uint32_t value) {
        for (std::uint8_t* const end = at + step * count; at != end; at += step)
            platform::storePixel<Bytes>(at, value);
        return 1;
    }
    // steps for a line with both ends inside; see drawLineInside.
    template <int Bytes>
    void stepsInside(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2,
                     std::uint32_t value) {
        constexpr int Shift = 10;
        constexpr std::int32_t One = 1 << Shift;
        const std::int32_t dx = x2 - x1;
        const std::int32_t dy = y2 - y1;
        const std::int32_t ax = dx < 0 ? -dx : dx;
        const std::int32_t ay = dy < 0 ? -dy : dy;
        const std::int32_t n = ax > ay ? ax : ay;
        // As stepOf in 64 bits: the quotient truncated toward zero, the same in 32 bits
        // for these magnitudes.
        const std::int32_t sx = ax == n ? (dx < 0 ? -One : One) : dx * One / n;
        const std::int32_t sy = ay == n ? (dy < 0 ? -One : One) : dy * One / n;
        // Every step lies between the ends, so the positions stay non-negative and the
        // shifts are the floors.
        std::int32_t px = x1 * One;
        std::int32_t py = y1 * One;
        for (std::int32_t k = 0; k < n; ++k, px += sx, py += sy)
            platform::storePixel<Bytes>(pixels + static_cast<std::ptrdiff_t>(py >> Shift) * pitch +
                                            static_cast<std::ptrdiff_t>(px >> Shift) * Bytes,
                                        value);
    }
    int drawAnyLine(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2,
                    std::uint32_t value);
    template <int Bytes>
    void span(std::int32_t x1, std::int32_t y, std::int32_t x2, std::uint32_t value);
    template <int Bytes>
    void column(std::int32_t x, std::int32_t y1, std::int32_t y2, std::uint32_t value);
    template <int Bytes>
    void steps(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2,
               std::uint32_t value);
};
