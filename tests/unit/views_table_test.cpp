// The views' rows and the orders the program goes through them in: every view in every
// order exactly once, and each row where its number says.
#include "editor/command_ids.h"
#include "editor/view_windows.h"
#include "views/view_table.h"
#include "views/view_window.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>

namespace {

// Checks the view table, the stored orders, the orthographic cameras and the command mapping
// against values written out here or held in a neighbouring table. View numbers start at 1 while
// rows start at 0, so a lookup by number has to allow for that step of one. The tests only read
// tables and call lookups, so none prepares anything for the next.
TEST(ViewTable, RowsAreInNumberOrderWithTheirOwnComposite) {
    std::set<const ViewWindow*> composites;
    for (std::size_t row = 0; row < Views.size(); ++row) {
        EXPECT_EQ(Views[row].id, static_cast<ViewId>(row + 1));
        EXPECT_EQ(&viewFacts(Views[row].id), &Views[row]);
        EXPECT_EQ(&viewWindow(Views[row].id), Views[row].composite);
        composites.insert(Views[row].composite);
    }
    // The set drops duplicates, so two rows sharing one composite would leave it smaller than the
    // table.
    EXPECT_EQ(composites.size(), Views.size());
    EXPECT_EQ(viewFacts(PerspectiveView).composite, &perspectiveView);
    EXPECT_FALSE(isOrthoView(PerspectiveView));
}

TEST(ViewTable, EveryOrderHoldsEveryViewOnceThePerspectiveLast) {
    const struct {
        const char* name;
        const ViewOrder& order;
    } orders[] = {
        {"creation", CreationOrder}, {"redraw", RedrawOrder}, {"frame move", FrameMoveOrder}};
    for (const auto& [name, order] : orders) {
        // The order is a const reference to the program's own table, so a copy is sorted. Equality
        // with 1 to 7 then rules out both a missing and a repeated view.
        ViewOrder sorted = order;
        std::sort(sorted.begin(), sorted.end());
        EXPECT_EQ(sorted, (ViewOrder{1, 2, 3, 4, 5, 6, 7})) << name;
        EXPECT_EQ(order.back(), PerspectiveView) << name;
    }
}

// Each orthographic camera sits 10 units out along the axis its view looks along, on the
// side nearest the viewer.
TEST(ViewTable, OrthographicCamerasSitTenUnitsOutOnTheViewersSide) {
    for (ViewId view = FirstView; view <= LastView; ++view) {
        const ViewCamera& camera = viewFacts(view).camera;
        const double move[3] = {camera.moveX, camera.moveY, camera.moveZ};
        const ViewAxes& axes = viewAxes(view);
        for (int axis = 0; axis < 3; ++axis) {
            // With depth axis 2 and nearestIsLargest true the expected move is 0, 0, 10; with it
            // false, 0, 0, -10.
            const double expected = axis != axes.depth ? 0 : axes.nearestIsLargest ? 10 : -10;
            EXPECT_EQ(move[axis], expected) << "view " << view << " axis " << axis;
        }
    }
}

TEST(ViewWindows, EachViewCommandTogglesItsOwnView) {
    const struct {
        int command;
        ViewId view;
    } cases[] = {
        {TopViewCommand, TopView},
        {BottomViewCommand, BottomView},
        {RightViewCommand, RightView},
        {LeftViewCommand, LeftView},
        {FrontViewCommand, FrontView},
        {BackViewCommand, BackView},
        {PerspectiveCommand, PerspectiveView},
        {QuitCommand, 0},
        {FaceCommand, 0},
    };
    // A 0 marks a command that belongs to no view, so the way back from view to command is checked
    // only for the others.
    for (const auto& [command, view] : cases) {
        EXPECT_EQ(viewOfCommand(command), view) << command;
        if (view != 0) {
            EXPECT_EQ(viewCommand(view), command) << view;
        }
    }
}

} // namespace
