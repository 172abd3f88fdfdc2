// Polygon regions: which pixels a polygon holds under the nonzero winding rule, sampled
// at pixel centres.
#include "platform/region.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using platform::POINT;

namespace {

// Builds a region for this one query and deletes it again, so a 6 by 6 picture creates 36 regions
// and no handle outlives a call. The polygon is given without repeating its first point; the last
// point joins back to the first.
bool holds(const std::vector<POINT>& polygon, int x, int y) {
    platform::HRGN region = platform::CreatePolygonRgn(
        polygon.data(), static_cast<int>(polygon.size()), platform::WINDING);
    // PtInRegion answers FALSE for a null region, which would look like a pixel outside, so a
    // failed creation is reported here on its own.
    EXPECT_NE(region, nullptr);
    // Read before the deletion, as the handle must not be used after it.
    const bool inside = platform::PtInRegion(region, x, y) != 0;
    EXPECT_EQ(platform::DeleteObject(region), platform::TRUE);
    return inside;
}

// The pixels a polygon holds in a small window, one string per row, '#' for inside.
std::vector<std::string> picture(const std::vector<POINT>& polygon, int width, int height) {
    std::vector<std::string> rows;
    for (int y = 0; y < height; ++y) {
        std::string row;
        for (int x = 0; x < width; ++x)
            row += holds(polygon, x, y) ? '#' : '.';
        rows.push_back(row);
    }
    return rows;
}

// The expected rows also set the window that is sampled, so there must be at least one, all of
// equal length.
struct PictureCase {
    const char* name;
    std::vector<POINT> polygon;
    std::vector<std::string> expected;
};

// A pixel (x, y) is judged at (x + 0.5, y + 0.5). The square from 1 to 4 across holds columns 1 to
// 3, as 3.5 lies inside and 4.5 does not. In the triangle, pixel (5, 0) has its centre exactly on
// the slope, 5.5 + 0.5 = 6, and is left out.
TEST(Region, HoldsThePixelsWhoseCentresLieInside) {
    const std::vector<PictureCase> cases = {
        {"square: right and bottom edges leave their pixels out",
         {{1, 1}, {4, 1}, {4, 3}, {1, 3}},
         {"......", ".###..", ".###..", "......"}},
        {"the same square wound the other way",
         {{1, 1}, {1, 3}, {4, 3}, {4, 1}},
         {"......", ".###..", ".###..", "......"}},
        {"concave: the notch between the arms is outside",
         {{0, 0}, {6, 0}, {6, 4}, {4, 4}, {4, 1}, {2, 1}, {2, 4}, {0, 4}},
         {"######", "##..##", "##..##", "##..##"}},
        {"triangle: its bounding box corner is outside, centres on the slope too",
         {{0, 0}, {6, 0}, {0, 6}},
         {"#####.", "####..", "###...", "##....", "#.....", "......"}},
        {"star crossing itself: the centre winds twice and stays inside",
         {{3, 0}, {5, 6}, {0, 2}, {6, 2}, {1, 6}},
         {"......", "..#...", ".####.", "..##..", ".###..", ".#..#."}},
    };
    for (const PictureCase& c : cases) {
        const int height = static_cast<int>(c.expected.size());
        const int width = static_cast<int>(c.expected[0].size());
        EXPECT_EQ(picture(c.polygon, width, height), c.expected) << c.name;
    }
}

TEST(Region, APixelCentreOnASharedEdgeBelongsToExactlyOneSide) {
    // Two triangles split a square along its diagonal, which passes through the centres
    // of the pixels (k, k).
    const std::vector<POINT> upper = {{0, 0}, {4, 0}, {4, 4}};
    const std::vector<POINT> lower = {{0, 0}, {4, 4}, {0, 4}};
    // Inequality fails both when the two triangles hold a pixel and when neither does, so the
    // halves may neither overlap nor leave a gap.
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_NE(holds(upper, x, y), holds(lower, x, y)) << x << "," << y;
}

TEST(Region, FarCoordinatesKeepExactAnswers) {
    // A thin sliver reaching far outside: the edge products exceed 64 bits.
    const std::vector<POINT> sliver = {{-2000000000, 0}, {2000000000, 1}, {2000000000, 3}};
    // At x = 0.5 the upper edge lies at about 0.500000000125, just below the pixel's centre at
    // 0.5, so rounding the edge to 0.5 could change the answer.
    EXPECT_FALSE(holds(sliver, 0, 0));
    EXPECT_TRUE(holds(sliver, 1999999990, 1));
    EXPECT_FALSE(holds(sliver, 1999999990, 3));
}

TEST(Region, RefusesWhatIsNotAPolygon) {
    // A valid triangle, so each refusal below comes from the one argument that is wrong.
    const POINT points[] = {{0, 0}, {4, 0}, {4, 4}};
    EXPECT_EQ(platform::CreatePolygonRgn(nullptr, 3, platform::WINDING), nullptr);
    EXPECT_EQ(platform::CreatePolygonRgn(points, 2, platform::WINDING), nullptr);
    EXPECT_EQ(platform::CreatePolygonRgn(points, 3, 1), nullptr);
    EXPECT_EQ(platform::PtInRegion(nullptr, 1, 1), platform::FALSE);
    EXPECT_EQ(platform::DeleteObject(static_cast<platform::HRGN>(nullptr)), platform::FALSE);
}

} // namespace
