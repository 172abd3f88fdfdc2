// The seven view composites, in the order the program makes them (CreationOrder,
// views/view_table.h): C++ constructs them top to bottom and destroys them bottom to top,
// perspective first and top last. Their order against the scene's objects
// (scene/globals.cpp) and the editor's windows is left to the link, which C++ does not fix:
// a composite's destructor releases only what it holds itself, so any order is safe
// (docs/architecture.md).
#include "scene/editing.h"
#include "views/view_window.h"

ViewWindow topView;
ViewWindow bottomView;
ViewWindow rightView;
ViewWindow leftView;
ViewWindow backView;
ViewWindow frontView;
ViewWindow perspectiveView;

void sendRedrawRequestsToTheViews() {
    redrawRequestHook = requestRedraw;
}
