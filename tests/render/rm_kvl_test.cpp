// kvl's perspective commands: the picture, its quality and the turns of the mesh.
#include "support/kvl_runner.h"
#include "support/scene_support.h"

#include <QImage>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

using kvl_test::KvlRun;

// Runs `kvl run` on `script` in a fresh folder of the test's own.
KvlRun kvlRun(const std::string& script) {
    return kvl_test::runKvl(std::string("rm_kvl_") +
                                ::testing::UnitTest::GetInstance()->current_test_info()->name(),
                            {"run"}, script);
}

QImage picture(const KvlRun& run, const char* name) {
    return QImage(QString::fromStdString((run.folder / name).string()))
        .convertToFormat(QImage::Format_RGB888);
}

// Pixels other than the background, which the top-left corner shows in these pictures.
int covered(const QImage& image) {
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != image.pixel(0, 0))
                ++count;
    return count;
}

TEST(KvlPerspective, PicturesFollowTheMeshTurnsAndTheQuality) {
    const KvlRun run = kvlRun("generateGrid\n"
                              "render perspective first.png\n"
                              "render perspective again.png\n"
                              "rotateMesh 0 30 0\n"
                              "render perspective turned.png\n"
                              "rotateMesh 0 -30 0\n"
                              "render perspective back.png\n"
                              "rotateMesh 20 30 0\n"
                              "resetMesh\n"
                              "render perspective reset.png\n"
                              "set quality 64\n"
                              "render perspective wireframe.png\n"
                              "set quality 136\n"
                              "set depth 16\n"
                              "render perspective shallow.png\n");
    ASSERT_EQ(run.status, 0);
    const QImage first = picture(run, "first.png");
    ASSERT_EQ(first.size(), QSize(250, 250));
    EXPECT_EQ(first.pixel(0, 0), qRgb(5, 5, 5));
    EXPECT_GT(covered(first), 10000);
    // Each picture takes its camera and lights out again: the next one is lit the same.
    EXPECT_EQ(picture(run, "again.png"), first);
    EXPECT_NE(picture(run, "turned.png"), first);
    EXPECT_EQ(picture(run, "reset.png"), first);
    // Turning back by the same angle lands on the same picture up to rounding at edges.
    const QImage back = picture(run, "back.png");
    int differing = 0;
    for (int y = 0; y < 250; ++y)
        for (int x = 0; x < 250; ++x)
            differing += back.pixel(x, y) != first.pixel(x, y) ? 1 : 0;
    EXPECT_LT(differing, 50);
    const QImage wireframe = picture(run, "wireframe.png");
    EXPECT_GT(covered(wireframe), 1000);
    EXPECT_LT(covered(wireframe), covered(first) / 2);
    const QImage shallow = picture(run, "shallow.png");
    EXPECT_EQ(covered(shallow), covered(first));
}

TEST(KvlPerspective, WrongArgumentsStopTheScript) {
    for (const char* line :
         {"set quality 65", "set quality", "render perspective", "render persp x.png",
          "rotateMesh 1 2", "rotateMesh 1 2 x", "resetMesh 0"}) {
        const KvlRun run = kvlRun(std::string(line) + "\nrender perspective after.png\n");
        EXPECT_EQ(run.status, 2) << line;
        EXPECT_FALSE(std::filesystem::exists(run.folder / "after.png")) << line;
    }
}

} // namespace
