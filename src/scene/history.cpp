#include "scene/history.h"

#include "scene/editing.h"
#include "scene/holders.h"
#include "scene/model.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <span>
#include <vector>

namespace {

struct Position {
    float x, y, z;
};

bool samePosition(const Position& a, const Position& b) {
    // Bit for bit: -0 and 0 are different floats, and a file keeps the difference.
    return std::bit_cast<std::array<std::uint32_t, 3>>(a) ==
           std::bit_cast<std::array<std::uint32_t, 3>>(b);
}

Position positionOf(const Vertex& vertex) {
    return {vertex.x, vertex.y, vertex.z};
}

struct FaceNormal {
    int face;
    rm::D3DVECTOR normal;
};

struct VertexValue {
    Position position;
    int hidden;
};

// A face as the table holds it, apart from what the mesh builder gives it again.
struct FaceValue {
    int tableIndex;
    int cornerCount;
    std::array<int, MaxFaceVertices> corners;
    double red, green, blue;
};

struct Colour {
    double red, green, blue;
};

bool sameColour(const Colour& a, const Colour& b) {
    return std::bit_cast<std::array<std::uint64_t, 3>>(a) ==
           std::bit_cast<std::array<std::uint64_t, 3>>(b);
}

struct FaceColour {
    int face;
    Colour from, to;
};

// A selection before and after a step: the entries both share at their start, then what
// each lists after them, so that a pick in a long selection costs a few entries.
struct SelectionChange {
    int kept = 0;
    std::vector<int> before;
    std::vector<int> after;
    bool empty() const { return before.empty() && after.empty(); }
};

struct Step {
    StepName name = StepName::Selection;
    SelectionChange vertexSelection;
    SelectionChange faceSelection;
    // Moved vertices, with the normals of the faces they touch that span no plane (those
    // keep a normal that their positions do not give back).
    std::vector<int> moved;
    std::vector<Position> movedFrom;
    std::vector<Position> movedTo;
    std::vector<FaceNormal> flatBefore;
    std::vector<FaceNormal> flatAfter;
    // Hidden flags that changed.
    std::vector<int> hiddenVertices;
    std::vector<int> hiddenFrom;
    std::vector<int> hiddenTo;
    std::vector<FaceColour> colours;
    // The tables: the counts before, the records appended at their ends, the faces
    // removed (in increasing table order) and, when faces were removed, the normals before
    // of every face that spans no plane (the mesh builder is rebuilt both ways).
    int vertexCount = 0;
    int faceCount = 0;
    std::vector<VertexValue> addedVertices;
    std::vector<FaceValue> removedFaces;
    std::vector<FaceValue> addedFaces;
    std::vector<FaceNormal> flatFaces;

    bool changesTables() const {
        return !addedVertices.empty() || !removedFaces.empty() || !addedFaces.empty();
    }
    bool empty() const {
        return vertexSelection.empty() && faceSelection.empty() && moved.empty() &&
               hiddenVertices.empty() && colours.empty() && !changesTables();
    }
};

template <class T>
std::size_t bytesOf(const std::vector<T>& values) {
    return values.capacity() * sizeof(T);
}

std::size_t bytesOf(const Step& step) {
    return sizeof(Step) + bytesOf(step.vertexSelection.before) +
           bytesOf(step.vertexSelection.after) + bytesOf(step.faceSelection.before) +
           bytesOf(step.faceSelection.after) + bytesOf(step.moved) + bytesOf(step.movedFrom) +
           bytesOf(step.movedTo) + bytesOf(step.flatBefore) + bytesOf(step.flatAfter) +
           bytesOf(step.hiddenVertices) + bytesOf(step.hiddenFrom) + bytesOf(step.hiddenTo) +
           bytesOf(step.colours) + bytesOf(step.addedVertices) + bytesOf(step.removedFaces) +
           bytesOf(step.addedFaces) + bytesOf(step.flatFaces);
}

// What beginStep remembered of the scene.
struct OpenStep {
    StepName name = StepName::Selection;
    std::vector<int> vertexSelection;
    std::vector<int> faceSelection;
    std::vector<int> moved;
    std::vector<Position> movedFrom;
    std::vector<FaceNormal> flatBefore;
    std::vector<int> flatAfter; // faces that kept their normal at some turn of the step: the
                                // ones that still keep it at the end
    std::vector<bool> noted;    // by face: in flatBefore or flatAfter already
    std::vector<int> hiddenVertices;
    std::vector<int> hiddenFrom;
    std::vector<int> colouredFaces;
    std::vector<Colour> colourFrom;
    int vertexCount = 0;
    int faceCount = 0;
    std::vector<FaceValue> removedFaces;
    std::vector<FaceNormal> flatFaces;
};

// The history of the one scene. It holds values only, no engine object, so when it goes
// at exit does not matter.
struct History {
    std::deque<Step> steps;
    std::size_t done = 0; // steps[0 .. done) can be undone, the rest redone
    std::size_t bytes = 0;
    std::size_t budget = DefaultHistoryBudget;
    std::optional<OpenStep> open;
};

History history;

template <int Capacity>
std::vector<int> entriesOf(const IndexSelection<Capacity>& selection) {
    return {selection.entries.begin(), selection.entries.begin() + selection.count};
}

// Takes `before` over as the change's own list.
template <int Capacity>
SelectionChange selectionChange(std::vector<int>& before,
                                const IndexSelection<Capacity>& selection) {
    const auto now = std::span(selection.entries).first(static_cast<std::size_t>(selection.count));
    const auto [stop, unused] = std::mismatch(before.begin(), before.end(), now.begin(), now.end());
    const auto kept = static_cast<std::size_t>(stop - before.begin());
    SelectionChange change;
    change.kept = static_cast<int>(kept);
    before.erase(before.begin(), before.begin() + static_cast<std::ptrdiff_t>(kept));
    before.shrink_to_fit();
    change.before = std::move(before);
    change.after.assign(now.begin() + static_cast<std::ptrdiff_t>(kept), now.end());
    return change;
}

FaceValue valueOf(int tableIndex) {
    const Face& face = FaceTable[tableIndex];
    FaceValue value{tableIndex, face.vertexCount, face.meshVertexIndex,
                    face.red,   face.green,       face.blue};
    return value;
}

rm::D3DVECTOR normalOf(const Face& face) {
    return face.owner->meshBuilder->normal(face.normalIndex[0]);
}

void setNormal(Face& face, const rm::D3DVECTOR& n) {
    for (int corner = 0; corner < face.vertexCount; ++corner)
        face.owner->meshBuilder->SetNormal(
            static_cast<rm::DWORD>(face.normalIndex[static_cast<std::size_t>(corner)]), n.x, n.y,
            n.z);
}

// The normals of the faces 0 .. count - 1 that keep a normal their corners do not give.
std::vector<FaceNormal> keptNormals(int count) {
    std::vector<FaceNormal> kept;
    if (Face::keepingNormalCount == 0)
        return kept;
    for (int index = 0; index < count; ++index)
        if (FaceTable[index].keepsNormal)
            kept.push_back({index, normalOf(FaceTable[index])});
    return kept;
}

void beginMove(OpenStep& open) {
    open.moved = open.vertexSelection;
    open.movedFrom.reserve(open.moved.size());
    for (const int index : open.moved)
        open.movedFrom.push_back(positionOf(VertexTable[index]));
}

void beginStepOf(OpenStep& open) {
    open.vertexSelection = entriesOf(VertexSelection);
    open.faceSelection = entriesOf(FaceSelection);
    open.vertexCount = VertexTable.count;
    open.faceCount = FaceTable.count;
    switch (open.name) {
    case StepName::Move:
        beginMove(open);
        break;
    case StepName::Hide:
        open.hiddenVertices = open.vertexSelection;
        break;
    case StepName::Show:
        for (int i = 0; i < VertexTable.count; ++i)
            if (VertexTable[i].hidden != 0)
                open.hiddenVertices.push_back(i);
        break;
    case StepName::Colour:
        open.colouredFaces = open.faceSelection;
        break;
    case StepName::Delete:
    case StepName::Flip: {
        // In table order, as they go back: the selection's flags give it without sorting.
        open.removedFaces.reserve(open.faceSelection.size());
        for (int i = 0; !open.faceSelection.empty() && i < FaceTable.count; ++i)
            if (FaceSelection.contains(i))
                open.removedFaces.push_back(valueOf(i));
        // The rebuild that follows gives a face without a plane the placeholder normal.
        if (!open.removedFaces.empty())
            open.flatFaces = keptNormals(FaceTable.count);
        break;
    }
    default:
        break;
    }
    open.hiddenFrom.reserve(open.hiddenVertices.size());
    for (const int index : open.hiddenVertices)
        open.hiddenFrom.push_back(VertexTable[index].hidden);
    open.colourFrom.reserve(open.colouredFaces.size());
    for (const int index : open.colouredFaces) {
        const Face& face = FaceTable[index];
        open.colourFrom.push_back({face.red, face.green, face.blue});
    }
}

void finishMove(OpenStep& open, Step& step) {
    step.moved.reserve(open.moved.size());
    step.movedFrom.reserve(open.moved.size());
    step.movedTo.reserve(open.moved.size());
    for (std::size_t k = 0; k < open.moved.size(); ++k) {
        const Position now = positionOf(VertexTable[open.moved[k]]);
        if (!samePosition(now, open.movedFrom[k])) {
            step.moved.push_back(open.moved[k]);
            step.movedFrom.push_back(open.movedFrom[k]);
            step.movedTo.push_back(now);
        }
    }
    if (step.moved.empty())
        return;
    step.flatBefore = std::move(open.flatBefore);
    for (const int face : open.flatAfter)
        if (FaceTable[face].keepsNormal)
            step.flatAfter.push_back({face, normalOf(FaceTable[face])});
}

void finishTables(OpenStep& open, Step& step) {
    assert(VertexTable.count >= open.vertexCount);
    step.vertexCount = open.vertexCount;
    step.faceCount = open.faceCount;
    step.addedVertices.reserve(static_cast<std::size_t>(VertexTable.count - open.vertexCount));
    for (int i = open.vertexCount; i < VertexTable.count; ++i)
        step.addedVertices.push_back({positionOf(VertexTable[i]), VertexTable[i].hidden});
    // Removed faces were the selected ones; an operation that removed none (a flip or a
    // delete refused) left the table as it was.
    const int kept = open.faceCount - static_cast<int>(open.removedFaces.size());
    const bool removedAny = !open.removedFaces.empty();
    assert(FaceTable.count >= (removedAny ? kept : open.faceCount));
    const int firstAdded = removedAny ? kept : open.faceCount;
    step.addedFaces.reserve(static_cast<std::size_t>(FaceTable.count - firstAdded));
    for (int i = firstAdded; i < FaceTable.count; ++i)
        step.addedFaces.push_back(valueOf(i));
    step.removedFaces = std::move(open.removedFaces);
    step.flatFaces = std::move(open.flatFaces);
}

Step finishedStep(OpenStep& open) {
    Step step;
    step.name = open.name;
    step.vertexSelection = selectionChange(open.vertexSelection, VertexSelection);
    step.faceSelection = selectionChange(open.faceSelection, FaceSelection);
    if (open.name == StepName::Move)
        finishMove(open, step);
    for (std::size_t k = 0; k < open.hiddenVertices.size(); ++k) {
        const int index = open.hiddenVertices[k];
        if (VertexTable[index].hidden != open.hiddenFrom[k]) {
            step.hiddenVertices.push_back(index);
            step.hiddenFrom.push_back(open.hiddenFrom[k]);
            step.hiddenTo.push_back(VertexTable[index].hidden);
        }
    }
    for (std::size_t k = 0; k < open.colouredFaces.size(); ++k) {
        const Face& face = FaceTable[open.colouredFaces[k]];
        const Colour now{face.red, face.green, face.blue};
        if (!sameColour(now, open.colourFrom[k]))
            step.colours.push_back({open.colouredFaces[k], open.colourFrom[k], now});
    }
    finishTables(open, step);
    return step;
}

void record(Step&& step) {
    while (history.steps.size() > history.done) {
        history.bytes -= bytesOf(history.steps.back());
        history.steps.pop_back();
    }
    history.bytes += bytesOf(step);
    history.steps.push_back(std::move(step));
    ++history.done;
    while (history.bytes > history.budget && history.steps.size() > 1) {
        history.bytes -= bytesOf(history.steps.front());
        history.steps.pop_front();
        --history.done;
    }
}

// --- Taking a step back or doing it again ---------------------------------------------

void placeAll(std::span<const int> vertices, std::span<const Position> positions) {
    for (std::size_t k = 0; k < vertices.size(); ++k)
        VertexTable[vertices[k]].placeAt(positions[k].x, positions[k].y, positions[k].z);
}

// computeNormal on every face with a corner among `vertices`, then the kept normals of
// those that span no plane.
void renormal(std::span<const int> vertices, std::span<const FaceNormal> flat) {
    const auto listed = std::make_unique<bool[]>(static_cast<std::size_t>(VertexTable.count));
    for (const int index : vertices)
        listed[static_cast<std::size_t>(index)] = true;
    for (const int face : facesTouching(listed.get()))
        FaceTable[face].computeNormalFrom(FaceTable.digest(face));
    for (const FaceNormal& kept : flat)
        setNormal(FaceTable[kept.face], kept.normal);
}

// Gives a new face record the value's corners and colour; it is not yet in any mesh
// builder.
void fillFaceRecord(Face& face, const FaceValue& value) {
    std::array<Vertex*, MaxFaceVertices> corners{};
    const auto cornerCount = static_cast<std::size_t>(value.cornerCount);
    for (std::size_t corner = 0; corner < cornerCount; ++corner)
        corners[corner] = &VertexTable[value.corners[corner]];
    face.takeCorners(std::span(corners).first(cornerCount));
    face.red = value.red;
    face.green = value.green;
    face.blue = value.blue;
}

void appendVertices(std::span<const VertexValue> vertices) {
    for (const VertexValue& value : vertices) {
        const int appended = appendVertex(value.position.x, value.position.y, value.position.z);
        assert(appended == 1);
        (void)appended;
        VertexTable[VertexTable.count - 1].hidden = value.hidden;
    }
}

void undoTables(const Step& step) {
    if (!step.changesTables())
        return;
    // Without removed faces, the faces that stay are those from before, with their
    // normals as they were: the ones without a plane are read before the rebuild loses them.
    std::vector<FaceNormal> flat =
        step.removedFaces.empty() ? keptNormals(step.faceCount) : step.flatFaces;
    FaceTable.truncate(FaceTable.count - static_cast<int>(step.addedFaces.size()));
    // The removed faces go back to their places, the others move up around them.
    auto removed = step.removedFaces.rbegin();
    FaceTable.insertAt(static_cast<int>(step.removedFaces.size()), [&](int index) {
        if (removed == step.removedFaces.rend() || removed->tableIndex != index)
            return false;
        ++removed;
        return true;
    });
    for (const FaceValue& value : step.removedFaces)
        fillFaceRecord(FaceTable[value.tableIndex], value);
    VertexTable.truncate(step.vertexCount);
    rebuildMesh();
    for (const FaceNormal& kept : flat)
        setNormal(FaceTable[kept.face], kept.normal);
}

void redoTables(const Step& step) {
    if (!step.changesTables())
        return;
    appendVertices(step.addedVertices);
    if (step.removedFaces.empty()) {
        // Appended faces go into the mesh builder as they are made, as their making did.
        for (const FaceValue& value : step.addedFaces) {
            Face& face = FaceTable.append();
            face.attach(sceneMeshHolder());
            std::array<Vertex*, MaxFaceVertices> corners{};
            const auto cornerCount = static_cast<std::size_t>(value.cornerCount);
            for (std::size_t corner = 0; corner < cornerCount; ++corner)
                corners[corner] = &VertexTable[value.corners[corner]];
            face.addCornersWithNormal(std::span(corners).first(cornerCount));
            face.red = value.red;
            face.green = value.green;
            face.blue = value.blue;
            face.applyColour();
        }
        return;
    }
    // Faces were removed: the operation rebuilt the mesh builder, and so does this.
    std::vector<bool> removed(static_cast<std::size_t>(FaceTable.count));
    for (const FaceValue& value : step.removedFaces)
        removed[static_cast<std::size_t>(value.tableIndex)] = true;
    FaceTable.removeIf([&](int index) { return removed[static_cast<std::size_t>(index)]; });
    for (const FaceValue& value : step.addedFaces)
        fillFaceRecord(FaceTable.append(), value);
    rebuildMesh();
}

void applyColours(const Step& step, bool forward) {
    for (const FaceColour& change : step.colours) {
        Face& face = FaceTable[change.face];
        const Colour& colour = forward ? change.to : change.from;
        face.red = colour.red;
        face.green = colour.green;
        face.blue = colour.blue;
        face.applyColour();
    }
}

void applyHidden(const Step& step, bool forward) {
    const std::vector<int>& values = forward ? step.hiddenTo : step.hiddenFrom;
    for (std::size_t k = 0; k < step.hiddenVertices.size(); ++k)
        VertexTable[step.hiddenVertices[k]].hidden = values[k];
}

void takeBack(const Step& step) {
    // The selections first lose what the step listed, while its records still exist, and
    // get back what it unlisted once the records from before are back.
    replaceVertexSelectionTail(step.vertexSelection.kept, {});
    replaceFaceSelectionTail(step.faceSelection.kept, {});
    applyColours(step, false);
    applyHidden(step, false);
    if (!step.moved.empty()) {
        placeAll(step.moved, step.movedFrom);
        renormal(step.moved, step.flatBefore);
    }
    undoTables(step);
    replaceVertexSelectionTail(step.vertexSelection.kept, step.vertexSelection.before);
    replaceFaceSelectionTail(step.faceSelection.kept, step.faceSelection.before);
}

void doAgain(const Step& step) {
    replaceVertexSelectionTail(step.vertexSelection.kept, {});
    replaceFaceSelectionTail(step.faceSelection.kept, {});
    redoTables(step);
    if (!step.moved.empty()) {
        placeAll(step.moved, step.movedTo);
        renormal(step.moved, step.flatAfter);
    }
    applyHidden(step, true);
    applyColours(step, true);
    replaceVertexSelectionTail(step.vertexSelection.kept, step.vertexSelection.after);
    replaceFaceSelectionTail(step.faceSelection.kept, step.faceSelection.after);
}

constexpr std::array<const char*, 15> StepTexts = {
    "Créer Vertex",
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
    "Importer",
};

} // namespace

const char* stepText(StepName name) {
    return StepTexts[static_cast<std::size_t>(name)];
}

void beginStep(StepName name) {
    finishStep();
    history.open.emplace();
    history.open->name = name;
    beginStepOf(*history.open);
}

void noteKeptNormal(int face, bool afterTurn) {
    if (!history.open || history.open->name != StepName::Move)
        return;
    OpenStep& open = *history.open;
    if (open.noted.empty())
        open.noted.resize(static_cast<std::size_t>(FaceTable.count));
    const auto slot = static_cast<std::size_t>(face);
    // Before its first turn in the step, a face that keeps its normal still has the one
    // from before the step; later it is known already.
    if (open.noted[slot])
        return;
    open.noted[slot] = true;
    open.flatAfter.push_back(face);
    if (!afterTurn)
        open.flatBefore.push_back({face, normalOf(FaceTable[face])});
}

bool stepOpen() {
    return history.open.has_value();
}

void finishStep() {
    if (!history.open)
        return;
    Step step = finishedStep(*history.open);
    history.open.reset();
    if (!step.empty())
        record(std::move(step));
}

bool canUndo() {
    return history.done > 0;
}

bool canRedo() {
    return history.done < history.steps.size();
}

StepName undoName() {
    assert(canUndo());
    return history.steps[history.done - 1].name;
}

StepName redoName() {
    assert(canRedo());
    return history.steps[history.done].name;
}

int undoStep() {
    finishStep();
    if (!canUndo())
        return 0;
    --history.done;
    takeBack(history.steps[history.done]);
    return 1;
}

int redoStep() {
    finishStep();
    if (!canRedo())
        return 0;
    doAgain(history.steps[history.done]);
    ++history.done;
    return 1;
}

void clearHistory() {
    history.open.reset();
    history.steps.clear();
    history.done = 0;
    history.bytes = 0;
}

std::size_t historyBytes() {
    return history.bytes;
}

int historySteps() {
    return static_cast<int>(history.steps.size());
}

void setHistoryBudget(std::size_t bytes) {
    history.budget = bytes;
}
