// The program's long-lived objects whose construction and destruction order matters, all
// in this one file: C++ constructs them top to bottom and destroys them bottom to top, so
// the records release their engine objects before the holders release the scene.
#include "retained/holders.h"
#include "retained/view_window.h"
#include "scene/model.h"

// The four dialogs (EDITFACEDLG, COPYDLG, POSITIONDLG, ABOUTDLG) come first.

// frameWindow comes here.

// Each view: its AppWindow, its WindowClass, then its composite.
ViewWindow topView;
ViewWindow bottomView;
ViewWindow rightView;
ViewWindow leftView;
ViewWindow backView;
ViewWindow frontView;
ViewWindow perspectiveView;

FrameHolder worldFrame;
SceneRoot sceneRoot;

// The Application record and mainClass ("ClassFenetrePrincipale") come here.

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
