// Speed of the line primitive on the short lines a dense mesh is made of.
#include "views/draw_surface.h"

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

namespace {

struct Line {
    int x1, y1, x2, y2;
};

// 256,000 lines of 1 to 3 pixels inside a 250 x 250 surface: a third each horizontal,
// vertical and sloped.
std::vector<Line> shortLines() {
    // The fixed seed yields the same lines on each call, so the three benchmarks draw the same
    // work.
    std::mt19937 random(7);
    // The largest start, 246, plus the largest length, 3, is 249, the last column or row of the
    // surface. Both ends therefore lie inside, which drawLineInside needs.
    std::uniform_int_distribution<int> at(3, 246);
    std::uniform_int_distribution<int> length(1, 3);
    std::vector<Line> lines;
    for (int i = 0; i < 256000; ++i) {
        const int x = at(random), y = at(random), d = length(random);
        switch (i % 3) {
        case 0:
            lines.push_back({x, y, x + d, y});
            break;
        case 1:
            lines.push_back({x, y, x, y + d});
            break;
        default:
            // One row down over 1 to 3 columns; a length of 1 gives a diagonal.
            lines.push_back({x, y, x + d, y + 1});
            break;
        }
    }
    return lines;
}

void BM_ShortLines(benchmark::State& state) {
    const int depth = static_cast<int>(state.range(0));
    DrawSurface surface;
    surface.createWithoutWindow(250, 250, depth);
    const std::vector<Line> lines = shortLines();
    for (auto _ : state) {
        // Locking and unlocking are timed too, but once per 256,000 lines.
        surface.lockBack();
        for (const Line& l : lines)
            surface.drawLine(l.x1, l.y1, l.x2, l.y2, 0x123456);
        surface.unlockBack();
        // Reading a pixel back uses the result of the drawing.
        benchmark::DoNotOptimize(surface.pixelValue(125, 125));
    }
}
BENCHMARK(BM_ShortLines)->Arg(16)->Arg(24)->Unit(benchmark::kMillisecond);

// The same lines through the way for lines with both ends inside.
void BM_ShortLinesInside(benchmark::State& state) {
    const int depth = static_cast<int>(state.range(0));
    DrawSurface surface;
    surface.createWithoutWindow(250, 250, depth);
    const std::vector<Line> lines = shortLines();
    for (auto _ : state) {
        surface.lockBack();
        for (const Line& l : lines) {
            // The template argument is the bytes per pixel, 3 at depth 24 and 2 at depth 16. The
            // choice is made per line here, inside the timed loop.
            if (depth == 24)
                surface.drawLineInside<3>(l.x1, l.y1, l.x2, l.y2, 0x123456);
            else
                surface.drawLineInside<2>(l.x1, l.y1, l.x2, l.y2, 0x123456);
        }
        surface.unlockBack();
        benchmark::DoNotOptimize(surface.pixelValue(125, 125));
    }
}
BENCHMARK(BM_ShortLinesInside)->Arg(16)->Arg(24)->Unit(benchmark::kMillisecond);

template <int Bytes>
void shortLinesStamped(DrawSurface& surface, const std::vector<Line>& lines) {
    // The table depends on the surface's pitch, so it belongs to this surface. It is built once
    // per pass, within the timed part.
    const ShortLines<Bytes> table(surface.pitch);
    for (const Line& l : lines) {
        const int dx = l.x2 - l.x1;
        const int dy = l.y2 - l.y1;
        // Stamping takes the address of the first end and the differences: a line from (10, 20) to
        // (13, 21) is looked up as 3, 1. Lines the table does not cover are drawn the usual way.
        if (table.covers(dx, dy))
            table.draw(surface.at(l.x1, l.y1), dx, dy, 0x123456);
        else
            surface.drawLineInside<Bytes>(l.x1, l.y1, l.x2, l.y2, 0x123456);
    }
}

// The same lines stamped from the table of short lines.
void BM_ShortLinesStamped(benchmark::State& state) {
    const int depth = static_cast<int>(state.range(0));
    DrawSurface surface;
    surface.createWithoutWindow(250, 250, depth);
    const std::vector<Line> lines = shortLines();
    for (auto _ : state) {
        surface.lockBack();
        // Here the depth is tested once per pass, not per line.
        if (depth == 24)
            shortLinesStamped<3>(surface, lines);
        else
            shortLinesStamped<2>(surface, lines);
        surface.unlockBack();
        benchmark::DoNotOptimize(surface.pixelValue(125, 125));
    }
}
BENCHMARK(BM_ShortLinesStamped)->Arg(16)->Arg(24)->Unit(benchmark::kMillisecond);

} // namespace
