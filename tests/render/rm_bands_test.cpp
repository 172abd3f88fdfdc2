// The lit view drawn in row bands (PrepareBands, RenderBand, EndBands) against the same view
// drawn by one Render: the pictures must be the same bytes, whatever the number of bands,
// where their edges fall (through the middle of many triangles here) and the order the
// bands are drawn in. The capacity scene fills the view with some 192,000 triangles, small
// and large ones, many of them cut by the view's sides once the camera comes close.
#include "../../bench/scene_capacity.h"
#include "editor/lit_view.h"
#include "support/pictures.h"
#include "views/framing.h"
#include "views/view_window.h"

#include <gtest/gtest.h>

#include <QImage>

#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {

// An odd height, so that even bands do not all have the same number of rows.
constexpr int Width = 250;
constexpr int Height = 237;

QImage renderedWhole() {
    EXPECT_EQ(perspectiveView.clear(5, 5, 5), 1);
    EXPECT_EQ(perspectiveView.renderScene(), 1);
    return testing_support::surfacePicture(perspectiveView.surface);
}

// `bands` bands of rows cutting the view at `edges` (from 0 to Height), drawn last first.
QImage renderedInBands(const std::vector<int>& edges) {
    EXPECT_EQ(perspectiveView.clear(5, 5, 5), 1);
    rm::IDirect3DRMViewport* viewport = perspectiveView.viewportPart.viewport;
    EXPECT_EQ(viewport->PrepareBands(sceneRoot.root.frame), rm::D3DRM_OK);
    for (std::size_t k = edges.size() - 1; k > 0; --k)
        viewport->RenderBand(edges[k - 1], edges[k]);
    EXPECT_EQ(viewport->EndBands(), rm::D3DRM_OK);
    return testing_support::surfacePicture(perspectiveView.surface);
}

std::vector<int> evenEdges(int bands) {
    std::vector<int> edges;
    for (int k = 0; k <= bands; ++k)
        edges.push_back(Height * k / bands);
    return edges;
}

struct Camera {
    const char* name;
    std::function<void()> place;
};

class Bands : public ::testing::TestWithParam<int> {
protected:
    static void SetUpTestSuite() { buildCapacityScene(); }
    void SetUp() override {
        ASSERT_EQ(perspectiveView.openWithoutWindow(sceneRoot, Width, Height, GetParam()), 1);
        setUpPerspectiveView(perspectiveView, sceneRoot, spotLight);
    }
    void TearDown() override {
        perspectiveView.close();
        spotLight.releaseLight();
        sceneRoot.root.frame->DeleteChild(spotLight.carrier.frame);
        spotLight.carrier.releaseFrame();
    }
};

TEST_P(Bands, AnyBandsGiveTheBytesOfTheWholeRender) {
    const std::vector<Camera> cameras = {
        {"as opened", [] {}},
        {"zoomed in", [] { zoomPerspectiveView(perspectiveView, 4); }},
        {"zoomed out", [] { zoomPerspectiveView(perspectiveView, -6); }},
        {"turned",
         [] {
             for (int step = 0; step < 7; ++step)
                 spinTick();
         }},
    };
    for (const Camera& camera : cameras) {
        camera.place();
        const QImage whole = renderedWhole();
        for (int bands = 1; bands <= 8; ++bands)
            EXPECT_TRUE(renderedInBands(evenEdges(bands)) == whole)
                << camera.name << ", " << bands << " bands";
        // Bands of one and two rows, and edges past the view's rows, which are cut off.
        EXPECT_TRUE(renderedInBands({-5, 1, 2, 4, 117, 118, 236, Height + 9}) == whole)
            << camera.name << ", uneven bands";
    }
}

TEST_P(Bands, NothingIsDrawnOutsideTheBandsRows) {
    const QImage cleared = [] {
        EXPECT_EQ(perspectiveView.clear(5, 5, 5), 1);
        return testing_support::surfacePicture(perspectiveView.surface);
    }();
    const QImage whole = renderedWhole();
    // Only rows 100 to 139.
    const QImage band = renderedInBands({100, 140});
    for (int y = 0; y < Height; ++y) {
        const QImage& expected = y >= 100 && y < 140 ? whole : cleared;
        for (int x = 0; x < Width; ++x)
            ASSERT_EQ(band.pixel(x, y), expected.pixel(x, y)) << "at " << x << ", " << y;
    }
    EXPECT_TRUE(whole != cleared);
}

// At wireframe quality the bands draw only the edges that are the faces' own, also of faces
// cut by the view's sides (zoomed in) where the cut edges are not drawn: the same bytes as
// one Render.
TEST_P(Bands, WireframeBandsGiveTheBytesOfTheWholeRender) {
    ASSERT_EQ(perspectiveView.devicePart.device->SetQuality(rm::D3DRMRENDER_WIREFRAME),
              rm::D3DRM_OK);
    for (const int zoom : {0, 5}) {
        zoomPerspectiveView(perspectiveView, zoom);
        const QImage whole = renderedWhole();
        for (const int bands : {1, 3})
            EXPECT_TRUE(renderedInBands(evenEdges(bands)) == whole)
                << "zoomed by " << zoom << ", " << bands << " bands";
    }
}

// The bands at the same time on threads of their own, as the redraw pass draws them: the
// picture is still the whole render's, and under the thread sanitizer no band writes what
// another reads or writes.
TEST_P(Bands, BandsDrawnAtOnceOnThreadsGiveTheBytesOfTheWholeRender) {
    zoomPerspectiveView(perspectiveView, 2);
    const QImage whole = renderedWhole();
    for (const int bands : {2, 4, 7}) {
        EXPECT_EQ(perspectiveView.clear(5, 5, 5), 1);
        rm::IDirect3DRMViewport* viewport = perspectiveView.viewportPart.viewport;
        ASSERT_EQ(viewport->PrepareBands(sceneRoot.root.frame), rm::D3DRM_OK);
        const std::vector<int> edges = evenEdges(bands);
        std::vector<std::thread> threads;
        for (int band = 0; band < bands; ++band)
            threads.emplace_back([&edges, viewport, band] {
                viewport->RenderBand(edges[static_cast<std::size_t>(band)],
                                     edges[static_cast<std::size_t>(band) + 1]);
            });
        for (std::thread& thread : threads)
            thread.join();
        EXPECT_EQ(viewport->EndBands(), rm::D3DRM_OK);
        EXPECT_TRUE(testing_support::surfacePicture(perspectiveView.surface) == whole)
            << bands << " bands";
    }
}

INSTANTIATE_TEST_SUITE_P(Depths, Bands, ::testing::Values(16, 24),
                         [](const auto& depth) { return std::to_string(depth.param) + "bits"; });

} // namespace
