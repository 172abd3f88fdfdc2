// The editor's long-lived windows, classes and dialogs, in the order the program makes
// them: C++ constructs them top to bottom and destroys them bottom to top. The view
// composites and the scene's objects are defined in the same way in views/globals.cpp and
// scene/globals.cpp; the order between the three files is the link's, which C++ does not
// fix, and nothing depends on it: only the window classes here have destruction work, the
// unregistering of a class, which touches neither the scene nor the views, and the
// composites and the scene's holders each release only what they hold themselves
// (docs/architecture.md, "Long-lived objects").
#include "editor/app_dialogs.h"
#include "framework/app_window.h"
#include "framework/application.h"
#include "framework/window_class.h"

// The four dialogs come first.
DialogWindow faceDialog;     // "EDITFACEDLG"
DialogWindow copyDialog;     // "COPYDLG"
DialogWindow positionDialog; // "POSITIONDLG"
DialogWindow aboutDialog;    // "ABOUTDLG"

AppWindow frameWindow;

// Each view: its AppWindow and its WindowClass (its composite is in views/globals.cpp).
AppWindow topAppWindow;
WindowClass topClass;
AppWindow bottomAppWindow;
WindowClass bottomClass;
AppWindow rightAppWindow;
WindowClass rightClass;
AppWindow leftAppWindow;
WindowClass leftClass;
AppWindow backAppWindow;
WindowClass backClass;
AppWindow frontAppWindow;
WindowClass frontClass;
AppWindow perspectiveAppWindow;
WindowClass perspectiveClass;

Application theApplication;
WindowClass mainClass; // "ClassFenetrePrincipale"
