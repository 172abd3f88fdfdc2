// The scene's long-lived objects whose destruction order matters, all in this one file:
// C++ constructs them top to bottom and destroys them bottom to top, so the records
// release their engine objects before the holders release the scene.
#include "scene/holders.h"
#include "scene/model.h"

FrameHolder worldFrame;
SceneRoot sceneRoot;

LightHolder spotLight;
std::array<FrameHolder, FrameTableSize> frameTable;
FrameHolder& meshFrame = frameTable[0];

// The mesh and its records are built last and so destroyed first: faces and mesh
// builders give back their engine references while the scene still exists.
std::array<std::unique_ptr<MeshHolder>, MeshHolderTableSize> meshHolderTable;
VertexTableType VertexTable;
FaceTableType FaceTable;
VertexSelectionType VertexSelection;
FaceSelectionType FaceSelection;
