// A small language of editing sequences over the scene layer, for the history's property
// test and its fuzz target: every byte pair is one operation (recorded as one step), an
// undo, a redo or a new scene. After each one the scene is checked against snapshots of
// every state the history can reach, so an undo must give back exactly the state before
// the step and a redo exactly the state after it. Header-only: the fuzz target links only
// the scene layer.
#pragma once

#include "scene/editing.h"
#include "scene/history.h"
#include "scene/holders.h"
#include "scene/model.h"
#include "scene/scene_file.h"

#include <bit>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace history_sequence {

// Everything an undo must give back: the file image, the colours as stored, every corner's
// normal as the mesh builder holds it, both selections in order and every displayState.
inline std::vector<std::uint32_t> snapshot() {
    std::vector<std::uint32_t> state;
    for (const std::uint8_t byte : encodeScene())
        state.push_back(byte);
    const rm::IDirect3DRMMeshBuilder& builder = *sceneMeshHolder().meshBuilder;
    for (int i = 0; i < FaceTable.count; ++i) {
        const Face& face = FaceTable[i];
        for (const double c : {face.red, face.green, face.blue}) {
            const auto bits = std::bit_cast<std::uint64_t>(c);
            state.insert(state.end(), {static_cast<std::uint32_t>(bits),
                                       static_cast<std::uint32_t>(bits >> 32)});
        }
        for (int c = 0; c < face.vertexCount; ++c) {
            const rm::D3DVECTOR n = builder.normal(face.normalIndex[static_cast<std::size_t>(c)]);
            state.insert(state.end(),
                         {std::bit_cast<std::uint32_t>(n.x), std::bit_cast<std::uint32_t>(n.y),
                          std::bit_cast<std::uint32_t>(n.z)});
        }
    }
    state.push_back(0xFFFFFFFFu);
    for (int k = 0; k < VertexSelection.count; ++k)
        state.push_back(static_cast<std::uint32_t>(VertexSelection[k]));
    state.push_back(0xFFFFFFFFu);
    for (int k = 0; k < FaceSelection.count; ++k)
        state.push_back(static_cast<std::uint32_t>(FaceSelection[k]));
    state.push_back(0xFFFFFFFFu);
    for (int i = 0; i < VertexTable.count; ++i)
        state.push_back(static_cast<std::uint32_t>(VertexTable[i].displayState));
    return state;
}

// Empty when the mesh builder holds exactly the table's faces at their faceIndex, every
// vertex at its table index, and the selections' flags agree with their lists.
inline std::string builderMismatch() {
    const MeshHolder& holder = sceneMeshHolder();
    const rm::IDirect3DRMMeshBuilder& builder = *holder.meshBuilder;
    if (builder.GetFaceCount() != FaceTable.count)
        return "the mesh builder has " + std::to_string(builder.GetFaceCount()) + " faces for " +
               std::to_string(FaceTable.count);
    if (builder.GetVertexCount() != VertexTable.count)
        return "the mesh builder has " + std::to_string(builder.GetVertexCount()) +
               " vertices for " + std::to_string(VertexTable.count);
    for (int i = 0; i < VertexTable.count; ++i)
        if (VertexTable[i].meshIndex != i || VertexTable[i].owner != &holder ||
            VertexTable[i].displayState != (VertexSelection.contains(i) ? 2 : 1))
            return "vertex " + std::to_string(i);
    for (int i = 0; i < FaceTable.count; ++i)
        if (FaceTable[i].owner != &holder ||
            builder.face(FaceTable[i].faceIndex) != FaceTable[i].meshFace)
            return "face " + std::to_string(i);
    // The table's corner lists, which picking and the moves read instead of the records.
    for (int i = 0; i < FaceTable.count; ++i) {
        const Face& face = FaceTable[i];
        bool pointsThere = true;
        for (int k = 0; k < face.vertexCount; ++k)
            pointsThere = pointsThere && face.vertices[static_cast<std::size_t>(k)] ==
                                             &VertexTable[face.cornerIndex(k)];
        if (!pointsThere || !(FaceTable.digest(i) == CornerList::of(face)))
            return "face " + std::to_string(i) + " corner list";
    }
    int listed = 0;
    for (int i = 0; i < VertexTable.count; ++i)
        listed += VertexSelection.contains(i) ? 1 : 0;
    if (listed != VertexSelection.count)
        return "vertex selection flags";
    listed = 0;
    for (int i = 0; i < FaceTable.count; ++i)
        listed += FaceSelection.contains(i) ? 1 : 0;
    if (listed != FaceSelection.count)
        return "face selection flags";
    return "";
}

// Runs the sequence `bytes` on a new scene and returns the first fault, or "".
inline std::string run(std::span<const std::uint8_t> bytes) {
    buildRetainedScene();
    newScene();
    clearHistory();
    std::vector<std::vector<std::uint32_t>> states{snapshot()};
    std::size_t current = 0;
    const auto argument = [&bytes](std::size_t at) -> int {
        return at < bytes.size() ? bytes[at] : 0;
    };
    for (std::size_t at = 0; at < bytes.size(); at += 2) {
        const int op = bytes[at] % 20;
        const int a = argument(at + 1);
        const std::string where =
            "operation " + std::to_string(op) + " at byte " + std::to_string(at);
        const auto step = [&](StepName name, auto&& operation) {
            beginStep(name);
            operation();
            finishStep();
        };
        bool history = false;
        switch (op) {
        case 0:
        case 1:
            step(StepName::CreateVertex,
                 [a] { appendVertex(a % 7 - 3, a / 7 % 5 * 0.5, (a * 13) % 11 - 5.25); });
            break;
        case 2:
        case 3:
            if (VertexTable.count > 0)
                step(StepName::Selection, [a] { toggleVertexSelection(a % VertexTable.count); });
            break;
        case 4:
            if (FaceTable.count > 0)
                step(StepName::SelectionFace, [a] { selectFace(a % FaceTable.count); });
            break;
        case 5:
            step(a % 2 ? StepName::Selection : StepName::SelectionFace, [a] {
                if (a % 2)
                    clearVertexSelection();
                else
                    clearFaceSelection();
            });
            break;
        case 6:
            step(a % 2 ? StepName::Hide : StepName::Show, [a] {
                if (a % 2)
                    hideSelectedVertices();
                else
                    showAllVertices();
            });
            break;
        case 7:
            step(StepName::CreateFace, [] { createFaceFromSelection(); });
            break;
        case 8:
        case 9:
            // Some moves put three corners on one line, whose face keeps its normal.
            step(StepName::Move, [a] { moveSelection(a % 3 - 1, a / 3 % 3 - 1, a % 5 * 0.25); });
            break;
        case 10:
            step(StepName::Copy, [a] { copySelection(a % 3, 0.5, -(a % 4)); });
            break;
        case 11:
            step(StepName::Delete, [] { deleteSelectedFaces(); });
            break;
        case 12:
            step(StepName::Flip, [] { flipSelectedFaces(); });
            break;
        case 13:
            step(StepName::Invert, [] { invertSelection(); });
            break;
        case 14:
            step(StepName::Colour, [a] { setSelectedFacesColour(a * 3 - 100, a, 255 - a); });
            break;
        case 15:
            // Two grids at most keep the scenes small.
            if (VertexTable.count < 300)
                step(StepName::Grid, [] { generateGrid(); });
            break;
        case 16:
            // A fence: the vertices of a range of the table toggled in table order.
            step(StepName::Fence, [a] {
                std::vector<int> inside;
                for (int i = a % 8; i < VertexTable.count && i < a % 8 + a % 13; ++i)
                    inside.push_back(i);
                toggleVertexSelections(inside);
            });
            break;
        case 17:
            history = true;
            if (undoStep() != (current > 0 ? 1 : 0))
                return where + ": undo did not say whether there was a step";
            if (current > 0)
                --current;
            break;
        case 18:
            history = true;
            if (redoStep() != (current + 1 < states.size() ? 1 : 0))
                return where + ": redo did not say whether there was a step";
            if (current + 1 < states.size())
                ++current;
            break;
        default:
            if (a % 4 == 0) {
                newScene();
                clearHistory();
                states.assign(1, snapshot());
                current = 0;
            }
            history = true;
            break;
        }
        const std::vector<std::uint32_t> now = snapshot();
        if (!history) {
            // A change is a new step and discards the states that could have been redone;
            // no change records nothing and keeps them.
            if (now != states[current]) {
                states.resize(current + 1);
                states.push_back(now);
                ++current;
            }
        } else if (now != states[current]) {
            return where + ": the scene differs from the state it should be in";
        }
        if (historySteps() != static_cast<int>(states.size()) - 1)
            return where + ": the history holds " + std::to_string(historySteps()) + " steps for " +
                   std::to_string(states.size() - 1) + " changes";
        if (canUndo() != (current > 0) || canRedo() != (current + 1 < states.size()))
            return where + ": the history's undo or redo does not follow the states";
        if (const std::string fault = builderMismatch(); !fault.empty())
            return where + ": " + fault;
    }
    return "";
}

} // namespace history_sequence
