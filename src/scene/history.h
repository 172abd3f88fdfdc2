// The undo history of the scene: every change to the model, recorded as one step that can
// be undone and redone, so that after an undo the scene is exactly what it was before the
// step (the same floats, faces, corner orders, colours, normals, hidden flags and both
// selections in their order) and after a redo exactly what it was after it.
//
// A step holds what changed, as values and table indices, never pointers to records: it
// stays valid however the tables keep their records. The history knows nothing of views
// or windows; whoever changes the scene records around the change:
//
//     beginStep(StepName::Delete);
//     deleteSelectedFaces();
//     finishStep();
//
// A step may stay open across many calls (a drag from press to release): only its first
// state and its last count. A change that leaves the scene as it was records nothing.
// The history has a memory budget; past it the oldest steps go first, never the newest.
#pragma once

#include <cstddef>

// What a step did, as the editor names it ("Annuler Déplacer"). The order is that of
// stepText's table.
enum class StepName {
    CreateVertex,  // "Créer Vertex": vertices appended
    Move,          // "Déplacer": the selected vertices moved
    Selection,     // "Selection": a vertex pick (or any change of the selections only)
    SelectionFace, // "Selection Face": a face pick
    Fence,         // "Fence": the selections from the press of a fence to its end
    CreateFace,    // "Créer une face"
    Hide,          // "Cacher la selection"
    Show,          // "Afficher les vertex"
    Delete,        // "Suprimer": the selected faces deleted
    Invert,        // "Inverser la sélection"
    Copy,          // "Copier": copies of the selected vertices appended
    Grid,          // "Mesh"
    Colour,        // "Couleur": the colour of the selected faces
    Flip,          // "Inverser": the selected faces flipped
    Import,        // "Importer": vertices and faces appended
};

// The step's name in French, as the menu shows it after "Annuler " or "Rétablir ".
const char* stepText(StepName name);

// Opens a step of kind `name`: remembers what an operation of that kind may change (both
// selections always; the selected vertices' positions for Move, their hidden flags for
// Hide, every hidden flag for Show, the selected faces for Delete, Flip and Colour, the
// table counts for the kinds that append). A step still open is finished first.
// Assumes the retained-mode scene was built.
void beginStep(StepName name);
// Whether a step is open.
bool stepOpen();
// Closes the open step: compares the scene with what beginStep remembered and, when
// anything changed, records it as the newest step and discards the steps that could have
// been redone; then drops the oldest steps while the history is over its budget. Does
// nothing when no step is open.
void finishStep();

// moveSelection calls this for each face it turns whose corners span no plane
// (Face::keepsNormal) before the turn (`afterTurn` false) or after it (true), so that an
// open Move step keeps such a face's normal from before the step and reads its normal
// after it. Does nothing without a Move step open.
void noteKeptNormal(int face, bool afterTurn);

// Whether there is a step to undo or to redo. A step still open does not count.
bool canUndo();
bool canRedo();
// The name of the step that undo or redo would take back or do again; assumes there is one.
StepName undoName();
StepName redoName();
// Undoes the newest recorded step (after finishing an open one), or returns 0 and changes
// nothing when there is none. Returns 1 when done. The views are not asked to redraw: the
// caller knows which of them show the change.
int undoStep();
// Does the newest undone step again; 0 and nothing changed when there is none, else 1.
int redoStep();

// Forgets every step and closes an open step without recording it: a new or loaded scene
// starts a new history.
void clearHistory();

// The bytes the recorded steps take (their values and their bookkeeping).
std::size_t historyBytes();
// The number of recorded steps, undone ones included.
int historySteps();
// The budget (256 MB at start): when the steps take more, the oldest are dropped, but the
// newest step always stays, however large.
inline constexpr std::size_t DefaultHistoryBudget = std::size_t{256} << 20;
void setHistoryBudget(std::size_t bytes);
