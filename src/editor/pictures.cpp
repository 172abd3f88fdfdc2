// The cursors and the icon, drawn here with a few integer primitives on a 32 x 32 grid of
// characters, one character per pixel.
#include "editor/resources.h"

#include "platform/resources.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <string>

using platform::PaletteEntry;
using platform::PixelArt;

namespace {

// Width and height of each picture; set and at take coordinates from 0 to 31.
constexpr int Side = 32;

// A grid that starts as spaces and is painted by overwriting: the last character set at a pixel
// wins, so callers draw from back to front. A space means a pixel that nothing has painted.
class Canvas {
public:
    Canvas() { rows.fill(std::string(Side, ' ')); }

    // Pixels outside the grid are dropped here, so the shapes below may run over an edge without
    // checks of their own.
    void set(int x, int y, char c) {
        if (x >= 0 && x < Side && y >= 0 && y < Side)
            rows[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)] = c;
    }
    // Outside the grid reads as unpainted, which lets outline look at the neighbours of border
    // pixels.
    char at(int x, int y) const {
        if (x < 0 || x >= Side || y < 0 || y >= Side)
            return ' ';
        return rows[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)];
    }

    // Bresenham's line, both ends painted; equal ends paint one pixel. From (15, 14) to (27, 4),
    // dx is 12, dy is -10 and error starts at 2. The first three steps are diagonal, to (18, 11),
    // and the fourth moves x alone, to (19, 11).
    void line(int x0, int y0, int x1, int y1, char c) {
        const int dx = std::abs(x1 - x0);
        const int dy = -std::abs(y1 - y0);
        const int sx = x0 < x1 ? 1 : -1;
        const int sy = y0 < y1 ? 1 : -1;
        int error = dx + dy;
        for (;;) {
            set(x0, y0, c);
            if (x0 == x1 && y0 == y1)
                return;
            // Both tests use this one value, taken before error changes, so that a single step can
            // move in x and y together.
            const int twice = 2 * error;
            if (twice >= dy) {
                error += dy;
                x0 += sx;
            }
            if (twice <= dx) {
                error += dx;
                y0 += sy;
            }
        }
    }

    // Both corners are included; a right below left, or a bottom below top, paints nothing.
    void fill(int left, int top, int right, int bottom, char c) {
        for (int y = top; y <= bottom; ++y)
            for (int x = left; x <= right; ++x)
                set(x, y, c);
    }

    void frame(int left, int top, int right, int bottom, char c) {
        line(left, top, right, top, c);
        line(right, top, right, bottom, c);
        line(right, bottom, left, bottom, c);
        line(left, bottom, left, top, c);
    }

    // Paints a ring about one pixel thick, not a disc. For radius 7 it keeps squared distances
    // from 42 to 56: (5, 5) gives 50 and is painted, (6, 2) gives 40 and is not.
    void circle(int cx, int cy, int radius, char c) {
        for (int y = -radius - 1; y <= radius + 1; ++y)
            for (int x = -radius - 1; x <= radius + 1; ++x) {
                const int d = x * x + y * y;
                if (d >= radius * radius - radius && d <= radius * radius + radius)
                    set(cx + x, cy + y, c);
            }
    }

    // The pixels whose centres lie inside the triangle (either winding).
    void triangle(int ax, int ay, int bx, int by, int cx, int cy, char c) {
        // The sign tells on which side of the directed edge the pixel lies; zero is on the edge's
        // line.
        auto edge = [](int x0, int y0, int x1, int y1, int x, int y) {
            return (x1 - x0) * (y - y0) - (y1 - y0) * (x - x0);
        };
        for (int y = 0; y < Side; ++y)
            for (int x = 0; x < Side; ++x) {
                const int e0 = edge(ax, ay, bx, by, x, y);
                const int e1 = edge(bx, by, cx, cy, x, y);
                const int e2 = edge(cx, cy, ax, ay, x, y);
                // Three equal signs mean inside, whichever way the corners turn, and zeros make
                // the border part of the shape. For the arrow's corners (0, 0), (0, 17), (12, 12),
                // the pixel (1, 5) gives -17, -139 and -48, so it is painted. The corners must not
                // lie on one line: all three values would then be zero along that whole line,
                // across the grid.
                if ((e0 >= 0 && e1 >= 0 && e2 >= 0) || (e0 <= 0 && e1 <= 0 && e2 <= 0))
                    set(x, y, c);
            }
    }

    // A one-pixel white rim around the black shape, so that a cursor shows on any
    // background.
    void outline() {
        Canvas before = *this;
        for (int y = 0; y < Side; ++y)
            for (int x = 0; x < Side; ++x) {
                // Painted pixels keep their character; the rim goes on unpainted ones alone.
                if (before.at(x, y) != ' ')
                    continue;
                // Looks at the diagonal neighbours too, so the rim also closes around corners.
                // Since '.' does not count as a neighbour, the rim stays one pixel wide.
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx)
                        if (before.at(x + dx, y + dy) == '#')
                            set(x, y, '.');
            }
    }

    // The result borrows: it points into `pointers`, which points into this canvas's rows. Both
    // must outlive its use, and the canvas must not be painted meanwhile.
    PixelArt art(std::array<const char*, Side>& pointers,
                 std::span<const PaletteEntry> palette) const {
        for (std::size_t y = 0; y < rows.size(); ++y)
            pointers[y] = rows[y].c_str();
        return PixelArt{Side, Side, pointers.data(), palette};
    }

private:
    std::array<std::string, Side> rows;
};

// '#' is the shape and '.' the rim that outline adds. The space has no entry.
constexpr std::array cursorPalette{PaletteEntry{'#', 0xFF000000}, PaletteEntry{'.', 0xFFFFFFFF}};

// The pointing arrow with its tip at (0, 0).
void arrow(Canvas& c) {
    // The head, then the tail as a slanted four-sided shape made of two triangles that share the
    // edge from (4, 13) to (10, 20).
    c.triangle(0, 0, 0, 17, 12, 12, '#');
    c.triangle(4, 13, 7, 12, 10, 20, '#');
    c.triangle(4, 13, 7, 21, 10, 20, '#');
}

// An arrow from (x0, y0) to (x1, y1) with a head at each end that asks for one.
void arrowLine(Canvas& c, int x0, int y0, int x1, int y1, bool startHead, bool endHead) {
    c.line(x0, y0, x1, y1, '#');
    // The signs alone give the head's direction, so a head points along one of eight directions
    // even when the shaft has another slope.
    const int dx = (x1 > x0) - (x1 < x0);
    const int dy = (y1 > y0) - (y1 < y0);
    auto head = [&](int tx, int ty, int ux, int uy) {
        // (ux, uy): unit step from the tip back along the shaft; a diagonal step is longer.
        const bool diagonal = ux != 0 && uy != 0;
        // A diagonal unit step is about 1.4 pixels long, so fewer steps give a head of nearly the
        // same size.
        const int depth = diagonal ? 4 : 5;
        const int half = diagonal ? 3 : 4;
        const int bx = tx + depth * ux;
        const int by = ty + depth * uy;
        // The base is centred on (bx, by) and perpendicular to the step. For a tip at (15, 2) and
        // a step of (0, 1), the base runs from (11, 7) to (19, 7).
        c.triangle(tx, ty, bx - half * uy, by + half * ux, bx + half * uy, by - half * ux, '#');
    };
    if (startHead)
        head(x0, y0, dx, dy);
    if (endHead)
        head(x1, y1, -dx, -dy);
}

void doubleArrow(Canvas& c, int x0, int y0, int x1, int y1) {
    arrowLine(c, x0, y0, x1, y1, true, true);
}

// A cross with arms of `arm` pixels and a gap of `gap` pixels around (15, 15).
void crossHair(Canvas& c, int arm, int gap) {
    // The pixels at distance `gap` are painted. With arm 12 and gap 3 the upright covers 3 to 12
    // and 18 to 27, leaving 13 to 17 blank.
    c.line(15, 15 - arm, 15, 15 - gap, '#');
    c.line(15, 15 + gap, 15, 15 + arm, '#');
    c.line(15 - arm, 15, 15 - gap, 15, '#');
    c.line(15 + gap, 15, 15 + arm, 15, '#');
}

// The hot spot is in grid pixels. `draw` is a plain function pointer, so the lambdas in the table
// cannot capture anything.
struct CursorDrawing {
    const char* name;
    int hotX;
    int hotY;
    void (*draw)(Canvas&);
};

// The drawings paint with '#' alone: outline puts its rim around no other character, and the
// palette knows no other besides the rim's.
const std::array cursorDrawings{
    CursorDrawing{"NORMAL", 0, 0, [](Canvas& c) { arrow(c); }},
    CursorDrawing{"MIRE", 15, 15,
                  [](Canvas& c) {
                      c.circle(15, 15, 7, '#');
                      crossHair(c, 12, 3);
                  }},
    CursorDrawing{"SELECTFACE", 0, 0,
                  [](Canvas& c) {
                      arrow(c);
                      c.triangle(17, 27, 29, 27, 23, 17, '#');
                  }},
    CursorDrawing{"CREATEVERTEX", 15, 15,
                  [](Canvas& c) {
                      crossHair(c, 9, 3);
                      // Fits in the hole of the cross, which spans 13 to 17, with one blank pixel
                      // around it.
                      c.fill(14, 14, 16, 16, '#');
                      c.line(24, 20, 24, 28, '#');
                      c.line(20, 24, 28, 24, '#');
                  }},
    CursorDrawing{"SHARE", 15, 15,
                  [](Canvas& c) {
                      // One way in, splitting into two ways out.
                      c.line(3, 15, 14, 15, '#');
                      c.line(3, 16, 14, 16, '#');
                      // The block joins the two-pixel shaft to the starts of both branches, at
                      // (15, 14) and (15, 17).
                      c.fill(13, 14, 16, 17, '#');
                      arrowLine(c, 15, 14, 27, 4, false, true);
                      arrowLine(c, 15, 17, 27, 27, false, true);
                  }},
    CursorDrawing{"CROSS", 15, 15, [](Canvas& c) { crossHair(c, 10, 1); }},
    CursorDrawing{"ALLDIRECTION", 15, 15,
                  [](Canvas& c) {
                      doubleArrow(c, 15, 2, 15, 28);
                      doubleArrow(c, 2, 15, 28, 15);
                  }},
    CursorDrawing{"UPDOWN", 15, 15, [](Canvas& c) { doubleArrow(c, 15, 2, 15, 28); }},
    CursorDrawing{"RIGHTLEFT", 15, 15, [](Canvas& c) { doubleArrow(c, 2, 15, 28, 15); }},
    CursorDrawing{"PROFONDEUR", 15, 15,
                  [](Canvas& c) {
                      doubleArrow(c, 5, 25, 25, 5);
                      c.circle(15, 15, 3, '#');
                  }},
    CursorDrawing{"FENCE", 4, 4,
                  [](Canvas& c) {
                      // A small cross centred on the hot spot, (4, 4).
                      c.line(4, 0, 4, 8, '#');
                      c.line(0, 4, 8, 4, '#');
                      // The dashed rectangle that the fence draws.
                      for (int i = 10; i <= 28; i += 4) {
                          // i takes 10, 14, 18, 22 and 26, so each side has five dashes of two
                          // pixels with two blank pixels between them.
                          c.line(i, 10, i + 1, 10, '#');
                          c.line(i, 28, i + 1, 28, '#');
                          c.line(10, i, 10, i + 1, '#');
                          c.line(28, i, 28, i + 1, '#');
                      }
                  }},
};

constexpr std::array iconPalette{
    PaletteEntry{'b', 0xFF1E3A5F}, // background
    PaletteEntry{'w', 0xFFE8ECF0}, // edges
    PaletteEntry{'g', 0xFF3C8C5A}, // a face
    PaletteEntry{'y', 0xFFFFC83C}, // vertices
    PaletteEntry{'r', 0xFFE04848}, // a selected vertex
};

// A wireframe cube with one filled face and its vertices, on a rounded dark square.
void drawIcon(Canvas& c) {
    // The two overlapping rectangles leave just the four corner pixels unpainted, which rounds the
    // square.
    c.fill(1, 0, 30, 31, 'b');
    c.fill(0, 1, 31, 30, 'b');
    // The face goes before the edges and the edges before the vertices, since each covers what
    // lies under it.
    c.triangle(7, 13, 20, 13, 7, 26, 'g');
    c.triangle(20, 13, 20, 26, 7, 26, 'g');
    c.frame(7, 13, 20, 26, 'w');
    // The back square is the front one moved by (5, -7); the four lines below join matching
    // corners.
    c.frame(12, 6, 25, 19, 'w');
    c.line(7, 13, 12, 6, 'w');
    c.line(20, 13, 25, 6, 'w');
    c.line(20, 26, 25, 19, 'w');
    c.line(7, 26, 12, 19, 'w');
    for (auto [x, y] :
         std::array{std::pair{7, 13}, std::pair{20, 13}, std::pair{7, 26}, std::pair{12, 6},
                    std::pair{25, 6}, std::pair{25, 19}, std::pair{12, 19}})
        c.fill(x - 1, y - 1, x + 1, y + 1, 'y');
    // The eighth corner, (20, 26), is left out of the list above and marked here as selected.
    c.fill(19, 25, 21, 27, 'r');
}

} // namespace

void registerCursorsAndIcon() {
    // Refilled for each picture, and each canvas dies at the end of its turn, so a PixelArt is
    // good only during the call it is passed to.
    std::array<const char*, Side> pointers{};
    for (const CursorDrawing& drawing : cursorDrawings) {
        Canvas canvas;
        drawing.draw(canvas);
        // Comes after the whole drawing, so that the rim follows the finished shape. The icon gets
        // none.
        canvas.outline();
        platform::registerCursorImage(drawing.name, canvas.art(pointers, cursorPalette),
                                      drawing.hotX, drawing.hotY);
    }
    Canvas icon;
    drawIcon(icon);
    platform::registerIconImage("ICON1", icon.art(pointers, iconPalette));
}
