// The program's long-lived objects whose construction and destruction order matters, all
// in this one file: C++ constructs them top to bottom and destroys them bottom to top, so
// the records release their engine objects before the holders release the scene.
#include "editor/app_dialogs.h"
#include "framework/app_window.h"
#include "framework/application.h"
#include "framework/window_class.h"
#include "scene/holders.h"
#include "scene/model.h"
#include "views/view_window.h"

// The four dialogs come first.
DialogWindow faceDialog;     // "EDITFACEDLG"
DialogWindow copyDialog;     // "COPYDLG"
DialogWindow positionDialog; // "POSITIONDLG"
DialogWindow aboutDialog;    // "ABOUTDLG"

AppWindow frameWindow;

// Each view: its AppWindow, its WindowClass, then its composite.
AppWindow topAppWindow;
WindowClass topClass;
ViewWindow topView;
AppWindow bottomAppWindow;
WindowClass bottomClass;
ViewWindow bottomView;
AppWindow rightAppWindow;
WindowClass rightClass;
ViewWindow rightView;
AppWindow leftAppWindow;
WindowClass leftClass;
ViewWindow leftView;
AppWindow backAppWindow;
WindowClass backClass;
ViewWindow backView;
AppWindow frontAppWindow;
WindowClass frontClass;
ViewWindow frontView;
AppWindow perspectiveAppWindow;
WindowClass perspectiveClass;
ViewWindow perspectiveView;

FrameHolder worldFrame;
SceneRoot sceneRoot;

Application theApplication;
WindowClass mainClass; // "ClassFenetrePrincipale"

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
