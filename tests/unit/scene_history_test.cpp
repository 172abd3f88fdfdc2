// The history of the scene: random sequences of operations, undos and redos against
// snapshots, steps that hold only what changed, and the memory budget.
#include "scene/editing.h"
#include "scene/history.h"
#include "scene/model.h"
#include "support/history_sequence.h"
#include "support/scene_support.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace {

TEST(HistoryProperty, RandomSequencesGiveBackEveryStateExactly) {
    for (const std::uint32_t seed : {1u, 2u, 3u, 4u, 5u, 6u, 7u, 8u}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        std::mt19937 random(seed);
        std::vector<std::uint8_t> bytes(2 * 600);
        for (auto& byte : bytes)
            byte = static_cast<std::uint8_t>(random());
        // Undos and redos in runs, so that long stretches of steps are taken back and done
        // again, not only the last one.
        for (std::size_t at = 0; at + 12 < bytes.size(); at += 2)
            if (bytes[at] % 20 == 17 || bytes[at] % 20 == 18)
                for (int k = 0; k < bytes[at + 1] % 6; ++k, at += 2)
                    bytes[at + 2] = bytes[at];
        EXPECT_EQ(history_sequence::run(bytes), "");
    }
}

// The states of one short script, undone and redone one step at a time.
TEST(History, UndoAndRedoWalkTheStepsInOrderAndANewStepDropsTheRedoable) {
    scene_test::resetScene();
    clearHistory();
    std::vector<std::vector<std::uint32_t>> states{history_sequence::snapshot()};
    const auto recorded = [&states](StepName name, auto&& operation) {
        beginStep(name);
        operation();
        finishStep();
        states.push_back(history_sequence::snapshot());
    };
    recorded(StepName::Grid, [] { generateGrid(); });
    recorded(StepName::Selection, [] { toggleVertexSelection(16); });
    recorded(StepName::Move, [] { moveSelection(0.25, 1, 0); });
    recorded(StepName::SelectionFace, [] { selectFace(3); });
    recorded(StepName::Delete, [] { deleteSelectedFaces(); });
    ASSERT_EQ(historySteps(), 5);
    for (int k = 4; k >= 0; --k) {
        ASSERT_TRUE(canUndo());
        ASSERT_EQ(undoStep(), 1);
        EXPECT_EQ(history_sequence::snapshot(), states[static_cast<std::size_t>(k)]) << k;
        EXPECT_EQ(history_sequence::builderMismatch(), "");
    }
    EXPECT_FALSE(canUndo());
    EXPECT_EQ(undoStep(), 0);
    EXPECT_EQ(history_sequence::snapshot(), states[0]);
    for (int k = 1; k <= 3; ++k) {
        ASSERT_EQ(redoStep(), 1);
        EXPECT_EQ(history_sequence::snapshot(), states[static_cast<std::size_t>(k)]) << k;
    }
    EXPECT_EQ(redoName(), StepName::SelectionFace);
    EXPECT_EQ(undoName(), StepName::Move);
    // Nothing changed: no step, and the steps to redo stay.
    beginStep(StepName::Selection);
    clearFaceSelection();
    finishStep();
    EXPECT_TRUE(canRedo());
    EXPECT_EQ(historySteps(), 5);
    beginStep(StepName::Hide);
    hideSelectedVertices();
    finishStep();
    EXPECT_FALSE(canRedo());
    EXPECT_EQ(historySteps(), 4);
    EXPECT_EQ(undoName(), StepName::Hide);
    EXPECT_STREQ(stepText(undoName()), "Cacher la selection");
}

TEST(History, StepTextsAreTheMenusNames) {
    const char* expected[] = {"Créer Vertex",
                              "Déplacer",
                              "Selection",
                              "Selection Face",
                              "Fence",
                              "Créer une face",
                              "Cacher la selection",
                              "Afficher les vertex",
                              "Suprimer",
                              "Inverser la sélection",
                              "Copier",
                              "Mesh",
                              "Couleur",
                              "Inverser",
                              "Importer"};
    for (int i = 0; i <= static_cast<int>(StepName::Import); ++i)
        EXPECT_STREQ(stepText(static_cast<StepName>(i)), expected[i]);
}

// A face moved onto a line keeps its last normal, which its positions cannot give back:
// the history keeps it, before and after.
TEST(History, AFaceWithoutAPlaneGetsBackTheNormalItKept) {
    scene_test::resetScene();
    clearHistory();
    appendVertex(0, 0, 0);
    appendVertex(0, 0, 1);
    appendVertex(1, 0, 0);
    for (const int i : {0, 1, 2})
        toggleVertexSelection(i);
    createFaceFromSelection();
    clearVertexSelection();
    toggleVertexSelection(2);
    moveSelection(0, 1, 0); // the face stands up: its normal turns
    const auto standing = history_sequence::snapshot();
    beginStep(StepName::Move);
    moveSelection(-1, -1, 0.5); // onto the line of the other two: it keeps the standing normal
    finishStep();
    const auto flat = history_sequence::snapshot();
    beginStep(StepName::Move);
    moveSelection(1, 0, -0.5);
    finishStep();
    ASSERT_EQ(undoStep(), 1);
    EXPECT_EQ(history_sequence::snapshot(), flat);
    ASSERT_EQ(undoStep(), 1);
    EXPECT_EQ(history_sequence::snapshot(), standing);
    ASSERT_EQ(redoStep(), 1);
    EXPECT_EQ(history_sequence::snapshot(), flat);
    // A delete rebuilds the mesh builder, which gives the flat face the placeholder; its
    // undo gives back the kept normal.
    selectFace(0);
    const auto selected = history_sequence::snapshot();
    beginStep(StepName::Delete);
    deleteSelectedFaces();
    finishStep();
    ASSERT_EQ(undoStep(), 1);
    EXPECT_EQ(history_sequence::snapshot(), selected);
    EXPECT_EQ(history_sequence::builderMismatch(), "");
}

// 1,000 vertices of the capacity grid moved: the step holds their indices and positions.
void buildLargeScene() {
    scene_test::resetScene();
    for (int i = 0; i < MaxVertices; ++i)
        appendVertex(i % 200, (i * 7919) % 13 * 0.01, i / 200);
    for (int i = 0; i < 4000; ++i) {
        const std::array corners{i, i + 1, i + 201, i + 200};
        setVertexSelectionList(corners);
        createFaceFromSelection();
    }
    clearVertexSelection();
    for (int i = 0; i < 1000; ++i)
        toggleVertexSelection(i * 31);
    clearHistory();
}

TEST(HistoryMemory, ADragOf1000VerticesTakesAbout30KB) {
    buildLargeScene();
    beginStep(StepName::Move);
    for (int k = 0; k < 50; ++k)
        moveSelection(0.01, 0, -0.01);
    finishStep();
    ASSERT_EQ(historySteps(), 1);
    EXPECT_LE(historyBytes(), std::size_t{30} * 1024);
}

TEST(HistoryMemory, ALongRunStaysUnderTheBudgetAndKeepsTheNewestSteps) {
    buildLargeScene();
    constexpr std::size_t Budget = std::size_t{1} << 20;
    setHistoryBudget(Budget);
    std::vector<std::vector<std::uint32_t>> states;
    for (int k = 0; k < 200; ++k) {
        states.push_back(history_sequence::snapshot());
        beginStep(StepName::Move);
        moveSelection(0.5, 0, 0);
        finishStep();
        EXPECT_LE(historyBytes(), Budget);
    }
    const int kept = historySteps();
    EXPECT_LT(kept, 200);
    EXPECT_GT(kept, 20);
    // The newest steps are the ones kept: undoing all of them walks back through the last
    // states, and no further.
    for (int k = 0; k < kept; ++k) {
        ASSERT_EQ(undoStep(), 1);
        EXPECT_EQ(history_sequence::snapshot(), states[static_cast<std::size_t>(199 - k)]);
    }
    EXPECT_EQ(undoStep(), 0);
    // A step larger than the whole budget still stays, alone.
    setHistoryBudget(1000);
    beginStep(StepName::Move);
    moveSelection(0.5, 0, 0);
    finishStep();
    EXPECT_EQ(historySteps(), 1);
    EXPECT_TRUE(canUndo());
    setHistoryBudget(DefaultHistoryBudget);
}

} // namespace
