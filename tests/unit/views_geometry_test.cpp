// View geometry: where a vertex is drawn in each view and where a mouse position lies in
// the world.
#include "scene/model.h"
#include "views/geometry.h"

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

namespace {

class ViewGeometry : public ::testing::Test {
protected:
    void SetUp() override {
        for (ViewId view = FirstView; view <= LastView; ++view) {
            viewPixelSize[static_cast<std::size_t>(view)] = StandardViewPixelSize;
            viewWorldExtent[static_cast<std::size_t>(view)] = StandardViewWorldExtent;
            viewCentre[static_cast<std::size_t>(view)] = {};
        }
    }

    static void frame(ViewId view, double extent, double centreH, double centreV) {
        viewWorldExtent[static_cast<std::size_t>(view)] = extent;
        viewCentre[static_cast<std::size_t>(view)] = {centreH, centreV};
    }

    static ScreenPoint at(float x, float y, float z, ViewId view) {
        Vertex vertex;
        vertex.x = x;
        vertex.y = y;
        vertex.z = z;
        return worldToScreen(vertex, view);
    }
};

TEST_F(ViewGeometry, WorldToScreenInEveryView) {
    struct Case {
        ViewId view;
        float x, y, z;
        std::int32_t sx, sy;
    };
    const Case cases[] = {
        // (1, 2, 3): each view shows two of the axes, with its own signs.
        {TopView, 1, 2, 3, 137, 87},
        {BottomView, 1, 2, 3, 137, 162},
        {LeftView, 1, 2, 3, 87, 100},
        {RightView, 1, 2, 3, 162, 100},
        {FrontView, 1, 2, 3, 137, 100},
        {BackView, 1, 2, 3, 112, 100},
        // The origin is the centre pixel everywhere.
        {TopView, 0, 0, 0, 125, 125},
        {BackView, 0, 0, 0, 125, 125},
        // The far corner lies one past the last pixel.
        {TopView, 10, 0, 10, 250, 0},
        // -0.5 truncates toward zero, to 0 rather than -1.
        {TopView, -10.04f, 0, 0, 0, 125},
        // A vertex made by a click in column 1 (x stored as the float of -9.92) is
        // drawn in column 0.
        {TopView, -9.92f, 0, 0, 0, 125},
        {FrontView, 0, -10.04f, 0, 125, 250},
        {LeftView, 0, 0, 11, -12, 125},
    };
    for (const Case& c : cases) {
        const ScreenPoint p = at(c.x, c.y, c.z, c.view);
        EXPECT_EQ(p.x, c.sx) << "view " << c.view << " (" << c.x << ", " << c.y << ", " << c.z
                             << ")";
        EXPECT_EQ(p.y, c.sy) << "view " << c.view << " (" << c.x << ", " << c.y << ", " << c.z
                             << ")";
    }
}

TEST_F(ViewGeometry, FarAwayVerticesStayFarAwayWithoutOverflow) {
    const float huge = 1e30f;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const ScreenPoint right = at(huge, 0, -huge, TopView);
    const ScreenPoint left = at(-huge, 0, huge, TopView);
    EXPECT_EQ(right.x, 1 << 30);
    EXPECT_EQ(right.y, 1 << 30);
    EXPECT_EQ(left.x, -(1 << 30));
    EXPECT_EQ(left.y, -(1 << 30));
    EXPECT_EQ(at(nan, 0, 0, TopView).x, -(1 << 30));
}

TEST_F(ViewGeometry, MouseToWorldInEveryView) {
    struct Case {
        ViewId view;
        int px, py;
        double x, y, z;
    };
    const Case cases[] = {
        {TopView, 0, 0, -10, 0, 10},
        {TopView, 125, 125, 0, 0, 0},
        {BottomView, 0, 0, -10, 0, -10},
        {BackView, 0, 0, 10, 10, 0},
        {TopView, 50, 200, -6, 0, -6},
        {BottomView, 50, 200, -6, 0, 6},
        {LeftView, 50, 200, 0, -6, 6},
        {RightView, 50, 200, 0, -6, -6},
        {FrontView, 50, 200, -6, -6, 0},
        {BackView, 50, 200, 6, -6, 0},
        // Both words are unsigned: the largest position is far right and far down.
        {FrontView, 65535, 65535, 5232.8, -5232.8, 0},
    };
    for (const Case& c : cases) {
        mouseToWorld(c.view, platform::MAKELPARAM(static_cast<platform::WORD>(c.px),
                                                  static_cast<platform::WORD>(c.py)));
        EXPECT_EQ(mousePixel.x, c.px);
        EXPECT_EQ(mousePixel.y, c.py);
        EXPECT_NEAR(mouseWorld.x, c.x, 1e-9) << "view " << c.view << " at " << c.px << "," << c.py;
        EXPECT_NEAR(mouseWorld.y, c.y, 1e-9) << "view " << c.view << " at " << c.px << "," << c.py;
        EXPECT_NEAR(mouseWorld.z, c.z, 1e-9) << "view " << c.view << " at " << c.px << "," << c.py;
    }
}

// Every value of both position words, in every view, to the last bit: the formula divides
// by W, then multiplies by E, then subtracts E / 2. Another order (x * E / W, or
// x * (E / W)) rounds differently at tens of thousands of positions, by far less than any
// tolerance would notice. Signs count too: -0 where the view negates a zero.
TEST_F(ViewGeometry, MouseToWorldIsTheFormulaInItsOrderBitForBit) {
    const double w = StandardViewPixelSize;
    const double e = StandardViewWorldExtent;
    const auto bits = [](double value) { return std::bit_cast<std::uint64_t>(value); };
    long differing = 0;
    for (ViewId view = FirstView; view <= LastView; ++view)
        for (std::uint32_t word = 0; word <= 0xFFFF; ++word) {
            // x runs up while y runs down, so each word takes every value once.
            const std::uint32_t px = word;
            const std::uint32_t py = 0xFFFF - word;
            mouseToWorld(view, platform::MAKELPARAM(static_cast<platform::WORD>(px),
                                                    static_cast<platform::WORD>(py)));
            const double u = static_cast<double>(px) / w * e - e / 2;
            const double v = static_cast<double>(py) / w * e - e / 2;
            std::array<double, 3> expected{0, 0, 0};
            switch (view) {
            case TopView:
                expected = {u, 0, -v};
                break;
            case BottomView:
                expected = {u, 0, v};
                break;
            case LeftView:
                expected = {0, -v, -u};
                break;
            case RightView:
                expected = {0, -v, u};
                break;
            case FrontView:
                expected = {u, -v, 0};
                break;
            case BackView:
                expected = {-u, -v, 0};
                break;
            default:
                break;
            }
            const bool same = bits(mousePixel.x) == bits(static_cast<double>(px)) &&
                              bits(mousePixel.y) == bits(static_cast<double>(py)) &&
                              bits(mouseWorld.x) == bits(expected[0]) &&
                              bits(mouseWorld.y) == bits(expected[1]) &&
                              bits(mouseWorld.z) == bits(expected[2]);
            if (!same && differing++ == 0)
                ADD_FAILURE() << "view " << view << " at (" << px << ", " << py << "): ("
                              << mouseWorld.x << ", " << mouseWorld.y << ", " << mouseWorld.z
                              << "), expected (" << expected[0] << ", " << expected[1] << ", "
                              << expected[2] << ")";
        }
    EXPECT_EQ(differing, 0) << "positions that differ";
}

// A zoomed or panned view maps the world about its own centre, given in its h and v.
TEST_F(ViewGeometry, WorldToScreenZoomedAndPanned) {
    struct Case {
        ViewId view;
        double extent, centreH, centreV;
        float x, y, z;
        std::int32_t sx, sy;
    };
    const Case cases[] = {
        // The top view centred on x = 2, z = 3 (v is -z, so Cv = -3).
        {TopView, 10, 2, -3, 2, 0, 3, 125, 125},
        {TopView, 10, 2, -3, 7, 0, 3, 250, 125},
        {TopView, 10, 2, -3, -3, 0, 8, 0, 0},
        {BottomView, 10, 2, 3, 2, 0, 3, 125, 125},
        // The back view's h is -x: a centre on x = 4 has Ch = -4.
        {BackView, 40, -4, 0, 4, 0, 0, 125, 125},
        {BackView, 40, -4, 0, 0, 8, 0, 150, 75},
        {LeftView, 20, 1, -1, 0, 1, -1, 125, 125},
        {RightView, 20, 1, -1, 0, 1, 1, 125, 125},
        // Zoomed in: ((0.25 + 0.125) / 0.5) * 250 = 187.5.
        {FrontView, 0.5, 0, 0, 0.125f, -0.125f, 0, 187, 187},
        // Zoomed out: a vertex at 100 units is 3 pixels right of the centre.
        {FrontView, 10000, 0, 0, 100, 0, 0, 127, 125},
        // Zoomed far in, a near vertex is far away and stays at the bound.
        {FrontView, 0.001, 0, 0, 10000, 0, 0, 1 << 30, 125},
        {FrontView, 0.001, 0, 0, 1000, 0, 0, 250000125, 125},
        {FrontView, 0.001, 1'000'000, 0, 0, 0, 0, -(1 << 30), 125},
    };
    for (const Case& c : cases) {
        frame(c.view, c.extent, c.centreH, c.centreV);
        const ScreenPoint p = at(c.x, c.y, c.z, c.view);
        EXPECT_EQ(p.x, c.sx) << "view " << c.view << " E " << c.extent << " (" << c.x << ", " << c.y
                             << ", " << c.z << ")";
        EXPECT_EQ(p.y, c.sy) << "view " << c.view << " E " << c.extent << " (" << c.x << ", " << c.y
                             << ", " << c.z << ")";
        frame(c.view, StandardViewWorldExtent, 0, 0);
    }
}

// The inverse with a zoom and a centre, bit for bit: (p / W * E - E / 2) + C, the centre
// added only when it is not 0, so that the -0 of a negated zero survives a zero centre.
TEST_F(ViewGeometry, MouseToWorldZoomedAndPannedBitForBit) {
    const auto bits = [](double value) { return std::bit_cast<std::uint64_t>(value); };
    struct Framing {
        double extent, centreH, centreV;
    };
    const Framing framings[] = {{40, 0, 0}, {0.001, 0, 1e6}, {3.7, -2.5, 0}, {1e6, 1e6, -1e6}};
    const double w = StandardViewPixelSize;
    long differing = 0;
    for (const Framing& f : framings)
        for (ViewId view = FirstView; view <= LastView; ++view) {
            frame(view, f.extent, f.centreH, f.centreV);
            const double e = f.extent;
            for (std::uint32_t word = 0; word <= 0xFFFF; word += 7) {
                const std::uint32_t px = word;
                const std::uint32_t py = 0xFFFF - word;
                mouseToWorld(view, platform::MAKELPARAM(static_cast<platform::WORD>(px),
                                                        static_cast<platform::WORD>(py)));
                double u = static_cast<double>(px) / w * e - e / 2;
                double v = static_cast<double>(py) / w * e - e / 2;
                if (f.centreH != 0)
                    u = u + f.centreH;
                if (f.centreV != 0)
                    v = v + f.centreV;
                const ViewAxes& axes = viewAxes(view);
                std::array<double, 3> expected{0, 0, 0};
                expected[static_cast<std::size_t>(axes.horizontal)] = axes.horizontalSign * u;
                expected[static_cast<std::size_t>(axes.vertical)] = axes.verticalSign * v;
                const bool same = bits(mouseWorld.x) == bits(expected[0]) &&
                                  bits(mouseWorld.y) == bits(expected[1]) &&
                                  bits(mouseWorld.z) == bits(expected[2]);
                if (!same && differing++ == 0)
                    ADD_FAILURE() << "view " << view << " E " << e << " at (" << px << ", " << py
                                  << ")";
            }
            frame(view, StandardViewWorldExtent, 0, 0);
        }
    EXPECT_EQ(differing, 0) << "positions that differ";

    // The centre pixel of a zoomed front view is the world's -0 in y, as at the default.
    frame(FrontView, 40, 3, 0);
    mouseToWorld(FrontView, platform::MAKELPARAM(125, 125));
    EXPECT_EQ(mouseWorld.x, 3);
    EXPECT_TRUE(std::signbit(mouseWorld.y));
    // The top view centred on x = 2, z = 3: its centre pixel is that point.
    frame(TopView, 10, 2, -3);
    mouseToWorld(TopView, platform::MAKELPARAM(125, 125));
    EXPECT_EQ(mouseWorld.x, 2);
    EXPECT_EQ(mouseWorld.y, 0);
    EXPECT_EQ(mouseWorld.z, 3);
    mouseToWorld(TopView, platform::MAKELPARAM(0, 0));
    EXPECT_EQ(mouseWorld.x, -3);
    EXPECT_EQ(mouseWorld.z, 8);
}

TEST(ViewFramingLimits, ExtentAndCentreWithinTheirRanges) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        double extent, centreH, centreV;
        bool valid;
    };
    const Case cases[] = {
        {20, 0, 0, true},        {0.001, 0, 0, true},      {1e6, 1e6, -1e6, true},
        {0.000999, 0, 0, false}, {1e6 + 0.5, 0, 0, false}, {0, 0, 0, false},
        {-20, 0, 0, false},      {20, 1e6 + 1, 0, false},  {20, 0, -1e6 - 1, false},
        {nan, 0, 0, false},      {20, nan, 0, false},      {20, 0, nan, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(isValidViewFraming(c.extent, c.centreH, c.centreV), c.valid)
            << c.extent << " " << c.centreH << " " << c.centreV;
}

TEST_F(ViewGeometry, MouseOutsideTheOrthographicViewsOnlyStoresThePixel) {
    mouseToWorld(TopView, platform::MAKELPARAM(0, 0));
    mouseToWorld(0, platform::MAKELPARAM(17, 23));
    EXPECT_EQ(mousePixel.x, 17);
    EXPECT_EQ(mousePixel.y, 23);
    EXPECT_EQ(mouseWorld.x, 0);
    EXPECT_EQ(mouseWorld.z, 0);
}

} // namespace
