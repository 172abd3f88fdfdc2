// kvl's undo and redo: every command that changes the scene or a selection is one step,
// the others none; newScene and a load start a new history; nothing to undo or redo is a
// failed command that lets the run go on.
#include "support/kvl_runner.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

kvl_test::KvlRun kvl(const std::string& input) {
    return kvl_test::runKvl(std::string("kvl_history_") +
                                ::testing::UnitTest::GetInstance()->current_test_info()->name(),
                            {"run"}, input);
}

constexpr const char* Scene = "appendVertex 0 0 0\n"
                              "appendVertex 1 0 0\n"
                              "appendVertex 0 0 1\n"
                              "appendVertex 1 1 1\n"
                              "toggleVertexSelection 0\n"
                              "toggleVertexSelection 1\n"
                              "toggleVertexSelection 2\n"
                              "createFaceFromSelection\n"
                              "selectFace 0\n";

struct StepCase {
    const char* command; // a line run after Scene, its state then undone and redone
    bool step;           // whether it is a step of the history
};

// The print after the command, then after its undo, then after its redo: the undo gives
// the print from before it, the redo the print after it; a command that is no step
// leaves the undo to take back the step before it.
TEST(KvlHistory, EachCommandIsOneStepOrNone) {
    const StepCase cases[] = {
        {"appendVertex 2 2 2", true},
        {"toggleVertexSelection 3", true},
        {"clearVertexSelection", true},
        {"selectFace 0", false}, // already selected: nothing changes
        {"clearFaceSelection", true},
        {"hideSelectedVertices", true},
        {"createFaceFromSelection", true},
        {"moveSelection 0.5 0 -1", true},
        {"moveSelection 0 0 0", false},
        {"copySelection 1 1 1", true},
        {"deleteSelectedFaces", true},
        {"flipSelectedFaces", true},
        {"invertSelection", true},
        {"setSelectedFacesColour 300 -5 70", true},
        {"generateGrid", true},
        {"pickVertex top", true}, // it empties the face selection
        {"fenceSelect top 0 0 250 250", true},
        {"set showRulers 1", false},
        {"mouse top 125 125", false},
        {"save scene.KVL", false},
    };
    for (const StepCase& c : cases) {
        SCOPED_TRACE(c.command);
        const std::string prints =
            std::string(Scene) + "print\n" + c.command + "\nprint\nundo\nprint\nredo\nprint\n";
        const auto run = kvl(prints);
        ASSERT_EQ(run.status, 0) << run.err;
        // The four prints, each from its "vertices" line to its "faceSelection" line (the
        // pick and the mouse print a line of their own).
        std::vector<std::string> states;
        for (std::size_t at = run.out.find("vertices "); at != std::string::npos;
             at = run.out.find("vertices ", at + 1)) {
            const std::size_t end = run.out.find('\n', run.out.find("faceSelection ", at));
            states.push_back(run.out.substr(at, end - at));
        }
        ASSERT_EQ(states.size(), 4u) << run.out;
        if (c.step) {
            EXPECT_NE(states[1], states[0]);
            EXPECT_EQ(states[2], states[0]) << "undo";
        } else {
            EXPECT_EQ(states[1], states[0]);
            EXPECT_NE(states[2], states[1]) << "the undo takes back the step before";
        }
        EXPECT_EQ(states[3], states[1]) << "redo";
    }
}

TEST(KvlHistory, NothingToUndoOrRedoFailsAndTheRunGoesOn) {
    const auto run = kvl("undo\nappendVertex 1 2 3\nredo\nundo\nundo\nredo\nprint\n");
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "kvl: nothing to undo\nkvl: nothing to redo\nkvl: nothing to undo\n");
    EXPECT_EQ(run.out, "vertices 1\nvertex 0 1 2 3 hidden 0 state 1\nfaces 0\nvertexSelection 0\n"
                       "faceSelection 0\n");
    EXPECT_EQ(kvl("undo extra\n").status, 2);
}

TEST(KvlHistory, NewSceneAndALoadStartANewHistoryAFailedLoadKeepsIt) {
    const auto fresh = kvl(std::string(Scene) + "newScene\nundo\n");
    EXPECT_EQ(fresh.status, 1);
    EXPECT_EQ(fresh.err, "kvl: nothing to undo\n");

    const auto loaded = kvl(std::string(Scene) + "save a.KVL\nload a.KVL\nundo\n");
    EXPECT_EQ(loaded.status, 1);
    EXPECT_EQ(loaded.err, "kvl: nothing to undo\n");

    // A refused load changes nothing: the steps before it can still be undone.
    const auto refused = kvl(std::string(Scene) + "load missing.KVL\nundo\nprint\n");
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(refused.err.find("nothing to undo"), std::string::npos) << refused.err;
    EXPECT_NE(refused.out.find("faceSelection 0\n"), std::string::npos) << refused.out;
}

} // namespace
