// The window framework's globals. They have no construction or destruction work that
// depends on the other globals, apart from the classes, which unregister themselves.
#include "app/app_window.h"
#include "app/application.h"
#include "app/window_class.h"

AppWindow frameWindow;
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
WindowClass mainClass;
