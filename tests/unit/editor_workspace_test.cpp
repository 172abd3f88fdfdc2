// Where "Disposer les vues" puts the open views: rows in the fixed order, wrapping to the
// MDI client's width, kept inside it.
#include "editor/workspace.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

namespace {

// One client size with a set of open views, and the place each slot should get. The string needs
// one character for each slot, since the test indexes it by slot.
struct ArrangeCase {
    const char* name;
    std::string open; // one letter per view, in slot order: '1' open, '.' closed
    int clientWidth;
    int clientHeight;
    std::array<ViewPlace, WorkspaceViewCount> expected;
};

// The expected place of a closed view; its coordinates are compared as well, so they must keep
// their default values.
constexpr ViewPlace none{};
constexpr ViewPlace at(int x, int y) {
    return ViewPlace{true, x, y};
}

// Views are 256 x 275, and slot 4 starts a new row even where the first has room. At width 1023
// the fourth view would end at 1024, so it wraps. In the 600 x 600 client the third row would
// start at 550 and end at 825, so it moves up to 600 - 275 = 325; the last view, wrapped below it,
// is moved to 325 too and covers slot 4.
const ArrangeCase arrangeCases[] = {
    {"all seven on a wide client",
     "1111111",
     1200,
     900,
     {at(0, 0), at(256, 0), at(512, 0), at(768, 0), at(0, 275), at(256, 275), at(512, 275)}},
    {"exactly four widths fit",
     "1111111",
     1024,
     550,
     {at(0, 0), at(256, 0), at(512, 0), at(768, 0), at(0, 275), at(256, 275), at(512, 275)}},
    {"one pixel short: Gauche wraps",
     "1111111",
     1023,
     825,
     {at(0, 0), at(256, 0), at(512, 0), at(0, 275), at(0, 550), at(256, 550), at(512, 550)}},
    {"rows past the bottom are moved back inside",
     "1111111",
     600,
     600,
     {at(0, 0), at(256, 0), at(0, 275), at(256, 275), at(0, 325), at(256, 325), at(0, 325)}},
    {"closed views leave no gap",
     ".1.1.11",
     1200,
     900,
     {none, at(0, 0), none, at(256, 0), none, at(0, 275), at(256, 275)}},
    {"the second row alone starts at the top",
     "....1.1",
     1200,
     900,
     {none, none, none, none, at(0, 0), none, at(256, 0)}},
    {"a client narrower than a view",
     "11.....",
     200,
     900,
     {at(0, 0), at(0, 275), none, none, none, none, none}},
    {"nothing open", ".......", 1200, 900, {}},
};

TEST(ArrangedViews, FollowTheFixedOrderInRowsInsideTheClient) {
    for (const ArrangeCase& entry : arrangeCases) {
        SCOPED_TRACE(entry.name);
        std::array<ArrangedView, WorkspaceViewCount> views{};
        for (int slot = 0; slot < WorkspaceViewCount; ++slot)
            views[static_cast<std::size_t>(slot)] =
                ArrangedView{entry.open[static_cast<std::size_t>(slot)] == '1', 256, 275};
        // Closed slots are passed with a size too, so only the open flag can keep them out of the
        // rows.
        const auto places = arrangedPlaces(views, entry.clientWidth, entry.clientHeight);
        for (int slot = 0; slot < WorkspaceViewCount; ++slot) {
            const ViewPlace got = places[static_cast<std::size_t>(slot)];
            const ViewPlace want = entry.expected[static_cast<std::size_t>(slot)];
            EXPECT_EQ(got.known, want.known) << workspaceViewName(slot);
            EXPECT_EQ(got.x, want.x) << workspaceViewName(slot);
            EXPECT_EQ(got.y, want.y) << workspaceViewName(slot);
        }
    }
}

// The first row holds heights 50 and 80, so the second starts at 80, below the taller view and not
// below the first. Slot 4 goes to x 0 although 1000 pixels would leave room beside the other two.
TEST(ArrangedViews, ARowIsAsHighAsItsHighestView) {
    std::array<ArrangedView, WorkspaceViewCount> views{};
    views[0] = ArrangedView{true, 100, 50};
    views[1] = ArrangedView{true, 100, 80};
    views[4] = ArrangedView{true, 100, 60};
    const auto places = arrangedPlaces(views, 1000, 1000);
    EXPECT_EQ(places[1].x, 100);
    EXPECT_EQ(places[4].x, 0);
    EXPECT_EQ(places[4].y, 80);
}

} // namespace
