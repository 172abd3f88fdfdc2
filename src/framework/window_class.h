// One window class: registered once at start-up, unregistered when the object is destroyed
// at exit.
#pragma once

#include "platform/window.h"

#include <string>

class WindowClass {
public:
    WindowClass() = default;
    WindowClass(const WindowClass&) = delete;
    WindowClass& operator=(const WindowClass&) = delete;
    // Unregisters the class when it was registered.
    ~WindowClass();

    // Registers the class `name` with its procedure, the instance, the menu a top-level
    // window of the class shows, the icon (large and 16 x 16), a grey background, and the
    // system arrow as class cursor when `useArrowCursor` is non-zero (else none: the
    // windows set their cursor themselves). Returns 1 when the platform registered it, 0
    // otherwise (no message). (The operation is called "register" in the program's
    // design; that word is reserved in C++.)
    int registerClass(const char* name, platform::WNDPROC windowProcedure,
                      platform::HINSTANCE classInstance, const char* menuName, const char* iconName,
                      int useArrowCursor);

    platform::WNDCLASSEX registration; // filled by registerClass
    std::string className;
    platform::HINSTANCE instance = nullptr;

private:
    bool registered = false;
};

// The eight classes (defined in editor/globals.cpp): the frame's and one per view.
extern WindowClass mainClass; // "ClassFenetrePrincipale"
extern WindowClass topClass;  // "ClassFenetreTOP"
extern WindowClass bottomClass;
extern WindowClass rightClass;
extern WindowClass leftClass;
extern WindowClass backClass;
extern WindowClass frontClass;
extern WindowClass perspectiveClass;
