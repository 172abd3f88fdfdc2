// The seven view composites, in the order the program makes them (CreationOrder,
// views/view_table.h): C++ constructs them top to bottom and destroys them bottom to top,
// perspective first and top last. They are
// constructed before the scene's objects (scene/globals.cpp, in a library linked after
// this one) and so released after them, as the program has always done.
#include "scene/editing.h"
#include "views/view_window.h"

ViewWindow topView;
ViewWindow bottomView;
ViewWindow rightView;
ViewWindow leftView;
ViewWindow backView;
ViewWindow frontView;
ViewWindow perspectiveView;

namespace {

// From here on the editing operations' redraw requests mark the composites above; it is
// set during start-up of the process, before any editing can happen.
[[maybe_unused]] const bool redrawRequestsReachTheViews = (redrawRequestHook = requestRedraw, true);

} // namespace
