// Commands of the scene model, its editing operations and the scene file.
#include "kvl.h"

#include "scene/editing.h"
#include "scene/history.h"
#include "scene/holders.h"
#include "scene/model.h"
#include "scene/scene_file.h"

#include <array>
#include <cstdio>
#include <string>

namespace kvl {

namespace {

// Maps script words onto the scene's editing functions: a handler checks its words, runs the
// operation and returns an Outcome. Words are read in full before an operation starts, so a usage
// error leaves the scene unchanged. Editing operations run between beginStep and finishStep and
// form one history step each, while `load` and `newScene` clear the history instead. Handlers look
// up their own table entry for its usage text, which is why commandNamed is declared before the
// table exists. `print` writes out the shared vertex, face and selection tables that the other
// commands work on.
const Command& commandNamed(std::string_view name);

// A command without arguments that runs `operation`.
template <auto operation>
Outcome plain(std::string_view name, Words arguments) {
    if (!arguments.empty())
        return wrongArguments(commandNamed(name));
    operation();
    return ok();
}

// Reads exactly three numbers, or gives the usage error of `name` (naming a bad word).
template <class Number, class Parse, class Refuse>
Outcome threeNumbers(std::string_view name, Words arguments, Parse parse, Refuse refuse,
                     std::array<Number, 3>& values) {
    if (arguments.size() != 3)
        return wrongArguments(commandNamed(name));
    // Words are converted in order and the first bad one ends the loop. Values read before it have
    // already been written to `values`, so a caller may use the array only when the status is ok.
    for (std::size_t i = 0; i < 3; ++i) {
        const auto value = parse(arguments[i]);
        if (!value)
            return refuse(commandNamed(name), arguments, i);
        values[i] = *value;
    }
    return ok();
}

Outcome threeDoubles(std::string_view name, Words arguments, std::array<double, 3>& values) {
    return threeNumbers<double>(name, arguments, parseDouble, notADouble, values);
}

// Reads one table index below `count`, or gives the usage error.
Outcome oneIndex(std::string_view name, std::string_view what, Words arguments, int count,
                 int& index) {
    if (arguments.size() != 1)
        return wrongArguments(commandNamed(name));
    const auto value = parseInt(arguments[0]);
    if (!value)
        return notAnInt(commandNamed(name), arguments, 0);
    // Valid indices run from 0 to count - 1: with a count of 4, index 4 is refused, and with an
    // empty table every index is. `index` keeps its old value on refusal.
    if (*value < 0 || *value >= count)
        return indexOutside(what, *value, count);
    index = *value;
    return ok();
}

// `operation` recorded as one step of the history.
template <auto operation, StepName step>
void recorded() {
    beginStep(step);
    operation();
    finishStep();
}

// Needed beside `recorded` because that one takes no parameters; here the three numbers have to
// pass through the step's wrapper to the operation.
template <auto operation, StepName step>
void recordedWith(double x, double y, double z) {
    beginStep(step);
    operation(x, y, z);
    finishStep();
}

#define KVL_PLAIN(operation)                                                                       \
    Command {                                                                                      \
#operation, "", [](Words arguments) { return plain<operation>(#operation, arguments); }    \
    }

// A command with three numbers X Y Z that runs `operation` on them.
template <auto operation>
Outcome withThreeDoubles(std::string_view name, Words arguments) {
    std::array<double, 3> v{};
    Outcome outcome = threeDoubles(name, arguments, v);
    if (outcome.status == Status::ok)
        operation(v[0], v[1], v[2]);
    return outcome;
}

// `#operation` makes the command word from the function's own name, so renaming the function
// renames the script command as well. `recorded` turns the function and its step into one function
// without arguments, which `plain` can then take as its template argument.
#define KVL_STEP(operation, step)                                                                  \
    Command {                                                                                      \
#operation, "",                                                                            \
            [](Words arguments) {                                                                  \
                return plain<recorded<operation, StepName::step>>(#operation, arguments);          \
            }       \
    }

#define KVL_THREE_DOUBLES(operation, usage)                                                        \
    Command {                                                                                      \
#operation, usage,                                                                         \
            [](Words arguments) { return withThreeDoubles<operation>(#operation, arguments); }     \
    }

// The step is wrapped inside the handler that parses, so it opens only after X, Y and Z have been
// read. A bad number therefore leaves no step behind.
#define KVL_THREE_DOUBLES_STEP(operation, usage, step)                                             \
    Command {                                                                                      \
#operation, usage, [](Words arguments) {                                                   \
            return withThreeDoubles<recordedWith<operation, StepName::step>>(#operation,           \
                                                                            arguments);            \
        }       \
    }

// Takes three integers rather than doubles, so the macros above do not fit and the step is opened
// by hand, after the words have been read.
Outcome runSetSelectedFacesColour(Words arguments) {
    std::array<int, 3> v{};
    Outcome outcome = threeNumbers<int>("setSelectedFacesColour", arguments, parseInt, notAnInt, v);
    if (outcome.status == Status::ok) {
        beginStep(StepName::Colour);
        setSelectedFacesColour(v[0], v[1], v[2]);
        finishStep();
    }
    return outcome;
}

Outcome runToggleVertexSelection(Words arguments) {
    int index = 0;
    Outcome outcome =
        oneIndex("toggleVertexSelection", "vertex", arguments, VertexTable.count, index);
    if (outcome.status == Status::ok) {
        beginStep(StepName::Selection);
        toggleVertexSelection(index);
        finishStep();
    }
    return outcome;
}

Outcome runSelectFace(Words arguments) {
    int index = 0;
    Outcome outcome = oneIndex("selectFace", "face", arguments, FaceTable.count, index);
    if (outcome.status == Status::ok) {
        beginStep(StepName::SelectionFace);
        selectFace(index);
        finishStep();
    }
    return outcome;
}

// The program's text, then the file and the reason on the line below.
std::string fileFailure(const char* text, const char* name, const SceneFileError& error) {
    return std::string(text) + "\n" + name + " : " + sceneFileErrorReason(error);
}

Outcome runSave(Words arguments) {
    if (arguments.size() != 1)
        return wrongArguments(commandNamed("save"));
    const std::string path(arguments[0]);
    SceneFileError error;
    if (writeSceneFile(path.c_str(), &error) != 1)
        return failed(fileFailure(SaveErrorText, path.c_str(), error));
    return ok();
}

Outcome runLoad(Words arguments) {
    if (arguments.size() != 1)
        return wrongArguments(commandNamed("load"));
    const std::string path(arguments[0]);
    SceneFileError error;
    if (readSceneFile(path.c_str(), &error) != 1)
        return failed(fileFailure(LoadErrorText, path.c_str(), error));
    // Reached only after a successful read. Recorded steps belong to the scene that was just
    // replaced, so undoing them would act on the wrong one; a refused file leaves the history
    // alone.
    clearHistory();
    return ok();
}

// Joined into one function because `plain` runs exactly one operation. No step is opened, since
// the history is emptied straight afterwards.
void newSceneAndHistory() {
    newScene();
    clearHistory();
}

// Undo or redo of one step; with nothing to undo or redo the command fails.
template <int (*take)(), const char* nothing>
Outcome historyCommand(std::string_view name, Words arguments) {
    if (!arguments.empty())
        return wrongArguments(commandNamed(name));
    // `take` tells through its result whether there was a step; 0 becomes a failed command rather
    // than a silent success, so a script can notice it.
    if (take() == 0)
        return failed(nothing);
    return ok();
}

// Named arrays because a string literal cannot be a template argument, while an array with static
// storage can.
constexpr char NothingToUndo[] = "kvl: nothing to undo";
constexpr char NothingToRedo[] = "kvl: nothing to redo";

Outcome runPrint(Words arguments) {
    if (!arguments.empty())
        return wrongArguments(commandNamed("print"));
    printScene();
    return ok();
}

// A new editing operation belongs in one of the STEP macros or needs its own beginStep and
// finishStep; without them it would not be recorded as a step for `undo`.
const std::array commands{
    Command{"newScene", "",
            [](Words arguments) { return plain<newSceneAndHistory>("newScene", arguments); }},
    KVL_STEP(generateGrid, Grid),
    KVL_THREE_DOUBLES_STEP(appendVertex, "X Y Z", CreateVertex),
    Command{"toggleVertexSelection", "I", runToggleVertexSelection},
    KVL_STEP(clearVertexSelection, Selection),
    Command{"selectFace", "I", runSelectFace},
    KVL_STEP(clearFaceSelection, SelectionFace),
    KVL_STEP(hideSelectedVertices, Hide),
    KVL_STEP(showAllVertices, Show),
    KVL_STEP(createFaceFromSelection, CreateFace),
    KVL_THREE_DOUBLES_STEP(moveSelection, "DX DY DZ", Move),
    KVL_THREE_DOUBLES_STEP(copySelection, "DX DY DZ", Copy),
    KVL_STEP(deleteSelectedFaces, Delete),
    KVL_STEP(flipSelectedFaces, Flip),
    KVL_STEP(invertSelection, Invert),
    Command{"setSelectedFacesColour", "R G B", runSetSelectedFacesColour},
    Command{"save", "PATH", runSave},
    Command{"load", "PATH", runLoad},
    Command{"print", "", runPrint},
    Command{
        "undo", "",
        [](Words arguments) { return historyCommand<undoStep, NothingToUndo>("undo", arguments); }},
    Command{
        "redo", "",
        [](Words arguments) { return historyCommand<redoStep, NothingToRedo>("redo", arguments); }},
};

const Command& commandNamed(std::string_view name) {
    return findCommand(commands, name);
}

void printLine(const std::string& line) {
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fputc('\n', stdout);
}

} // namespace

std::span<const Command> sceneCommands() {
    return commands;
}

// Loads outside the command table: the error text goes to stderr and only a Status comes back.
// Unlike the `load` command, it does not clear the history.
Status loadFile(const char* name) {
    SceneFileError error;
    if (readSceneFile(name, &error) == 1)
        return Status::ok;
    std::fprintf(stderr, "%s\n", fileFailure(LoadErrorText, name, error).c_str());
    return Status::failed;
}

void printScene() {
    std::string line;
    printLine("vertices " + std::to_string(VertexTable.count));
    for (int i = 0; i < VertexTable.count; ++i) {
        const Vertex& v = VertexTable[i];
        printLine("vertex " + std::to_string(i) + ' ' + formatGeneral(v.x, 9) + ' ' +
                  formatGeneral(v.y, 9) + ' ' + formatGeneral(v.z, 9) + " hidden " +
                  std::to_string(v.hidden) + " state " + std::to_string(v.displayState));
    }
    printLine("faces " + std::to_string(FaceTable.count));
    // Without a mesh holder or its builder there are no normals to read, and each face then prints
    // a zero normal instead of the command failing.
    rm::IDirect3DRMMeshBuilder* builder =
        meshHolderTable[0] ? meshHolderTable[0]->meshBuilder : nullptr;
    for (int i = 0; i < FaceTable.count; ++i) {
        const Face& f = FaceTable[i];
        rm::D3DVECTOR normal{};
        // A single normal stands for the whole face, the one at its first corner; a face without
        // corners has no such entry and keeps the zero vector.
        if (builder != nullptr && f.vertexCount > 0)
            normal = builder->normal(f.normalIndex[0]);
        line = "face " + std::to_string(i) + " colour " + formatGeneral(f.red, 17) + ' ' +
               formatGeneral(f.green, 17) + ' ' + formatGeneral(f.blue, 17) + " normal " +
               formatFixed(normal.x, 6) + ' ' + formatFixed(normal.y, 6) + ' ' +
               formatFixed(normal.z, 6) + " corners " + std::to_string(f.vertexCount);
        for (int c = 0; c < f.vertexCount; ++c)
            line += ' ' + std::to_string(f.cornerIndex(c));
        printLine(line);
    }
    // The count comes first, then the indices in the order the selection holds them: vertices 5
    // and 3 give `vertexSelection 2 5 3`, and an empty selection gives `vertexSelection 0`.
    line = "vertexSelection " + std::to_string(VertexSelection.count);
    for (int k = 0; k < VertexSelection.count; ++k)
        line += ' ' + std::to_string(VertexSelection[k]);
    printLine(line);
    line = "faceSelection " + std::to_string(FaceSelection.count);
    for (int k = 0; k < FaceSelection.count; ++k)
        line += ' ' + std::to_string(FaceSelection[k]);
    printLine(line);
}

} // namespace kvl
