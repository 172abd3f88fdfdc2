// The scene's long-lived objects, in the program's order of construction: C++ constructs
// them top to bottom and destroys them bottom to top. Each holder and record owns counted
// references to its own engine objects and releases just those, so none of them needs
// another to be there still when it goes (docs/architecture.md, "Long-lived objects").
#include "scene/holders.h"
#include "scene/model.h"

FrameHolder worldFrame;
SceneRoot sceneRoot;

LightHolder spotLight;
std::array<FrameHolder, FrameTableSize> frameTable;
FrameHolder& meshFrame = frameTable[0];

// The mesh and its records come last and so go first.
std::array<std::unique_ptr<MeshHolder>, MeshHolderTableSize> meshHolderTable;
VertexTableType VertexTable;
FaceTableType FaceTable;
VertexSelectionType VertexSelection;
FaceSelectionType FaceSelection;
