// The grid seen by the perspective view's camera and lights, against stored pictures.
#include "support/pictures.h"
#include "support/rm_pictures.h"
#include "support/rm_stage.h"

#include <gtest/gtest.h>

namespace {

class GridPicture : public ::testing::TestWithParam<int> {};

TEST_P(GridPicture, MatchesTheStoredPicture) {
    rmtest::PerspectiveStage stage(GetParam());
    ASSERT_TRUE(stage.ready());
    rmtest::buildGrid(*stage.mesh);
    ASSERT_TRUE(stage.frame());
    const std::string name = "rm_grid_lit_" + std::to_string(GetParam()) + ".png";
    EXPECT_TRUE(testing_support::matchesGolden(rmtest::surfaceImage(*stage.surface), name));
}

INSTANTIATE_TEST_SUITE_P(Depths, GridPicture, ::testing::Values(16, 24),
                         [](const auto& depth) { return std::to_string(depth.param) + "bits"; });

} // namespace
