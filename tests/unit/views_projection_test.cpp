// The projection of all vertices at once: each position exactly worldToScreen of its
// vertex, in every view, zoomed and panned, for coordinates on both sides of the far
// limits, infinite and NaN; the hidden flags, display states and wire colours as the
// records hold them.
#include "scene/editing.h"
#include "scene/holders.h"
#include "scene/model.h"
#include "views/geometry.h"
#include "views/projection.h"

#include "support/scene_support.h"

#include <gtest/gtest.h>

#include <array>
#include <limits>
#include <string>

namespace {

class ViewProjectionTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_EQ(buildRetainedScene(), 1); }

    void SetUp() override {
        newScene();
        scene_test::standardOrthoFraming();
    }
    void TearDown() override {
        SetUp();
        newScene();
    }

    // Every vertex's position against worldToScreen, and its other facts.
    static void expectAsTheRecords(const std::string& what) {
        for (ViewId view = FirstView; view <= LastView; ++view) {
            ViewProjection& projection = viewProjection();
            projection.compute(view);
            ASSERT_EQ(projection.count(), VertexTable.count);
            bool anyHidden = false;
            for (int i = 0; i < VertexTable.count; ++i) {
                const Vertex& vertex = VertexTable[i];
                const ScreenPoint expected = worldToScreen(vertex, view);
                const ScreenPoint got = projection.vertex(i);
                EXPECT_EQ(got.x, expected.x) << what << ", view " << view << ", vertex " << i;
                EXPECT_EQ(got.y, expected.y) << what << ", view " << view << ", vertex " << i;
                EXPECT_EQ(projection.isHidden(i), vertex.hidden != 0) << what << ", vertex " << i;
                EXPECT_EQ(projection.displayStateOf(i), vertex.displayState) << what;
                EXPECT_EQ(projection.wireColourOf(i), static_cast<std::uint32_t>(vertex.wireColour))
                    << what;
                anyHidden = anyHidden || vertex.hidden != 0;
            }
            EXPECT_EQ(projection.anyHidden(), anyHidden) << what << ", view " << view;
        }
    }
};

TEST_F(ViewProjectionTest, EveryPositionIsWorldToScreenOfItsVertex) {
    constexpr float inf = std::numeric_limits<float>::infinity();
    constexpr float nan = std::numeric_limits<float>::quiet_NaN();
    constexpr float biggest = std::numeric_limits<float>::max();
    // Ordinary places, pixel borders, -0, both sides of where a view reaches the far limit
    // (2^30 pixels at 12.5 pixels a unit lie about 8.6e7 units out), infinities and NaN.
    const std::array coordinates{0.0f,       -0.0f,   0.04f,    -0.04f, 9.99f,  -10.0f,
                                 10.0f,      3.3f,    -7.77f,   1e7f,   -1e7f,  8.589934e7f,
                                 -8.5899e7f, 8.59e7f, -8.59e7f, 1e30f,  -1e30f, biggest,
                                 -biggest,   inf,     -inf,     nan,    1e-30f, -1e-30f};
    // Set in the records themselves, as appending takes only coordinates in range.
    for (std::size_t i = 0; i < coordinates.size(); ++i)
        for (std::size_t j = 0; j < coordinates.size(); j += 3) {
            ASSERT_EQ(appendVertex(0, 0, 0), 1);
            Vertex& vertex = VertexTable[VertexTable.count - 1];
            vertex.x = coordinates[i];
            vertex.y = coordinates[j];
            vertex.z = coordinates[(i + j + 1) % coordinates.size()];
        }
    expectAsTheRecords("standard framing");
    // Zoomed in and out about centres off the middle, a negative zero among them.
    struct Framing {
        double extent;
        double h;
        double v;
    };
    for (const Framing& f : {Framing{3, 1.1, -0.7}, Framing{0.001, -0.0, 5.5},
                             Framing{5000, -123.25, 0.1}, Framing{20, 1e6, -1e6}}) {
        for (ViewId view = FirstView; view <= LastView; ++view) {
            viewWorldExtent[static_cast<std::size_t>(view)] = f.extent;
            viewCentre[static_cast<std::size_t>(view)] = {f.h, f.v};
        }
        expectAsTheRecords("extent " + std::to_string(f.extent));
    }
}

TEST_F(ViewProjectionTest, HiddenFlagsStatesAndColoursFollowTheRecords) {
    for (int i = 0; i < 40; ++i)
        ASSERT_EQ(appendVertex(i * 0.3 - 6, i * 0.1, -i * 0.2), 1);
    expectAsTheRecords("none hidden");
    for (int i = 0; i < 40; i += 3)
        toggleVertexSelection(i);
    expectAsTheRecords("some selected");
    VertexTable[39].hidden = 5;
    expectAsTheRecords("the last hidden");
    VertexTable[39].hidden = 0;
    VertexTable[0].hidden = 1;
    expectAsTheRecords("the first hidden");
    VertexTable[0].hidden = 0;
    expectAsTheRecords("none hidden again");
}

} // namespace
