/*
 * Registers a window class and remembers whether that worked, so that the destructor unregisters
 * only what was registered.
 */
#include "framework/window_class.h"

using namespace platform;

WindowClass::~WindowClass() {
    if (registered)
        UnregisterClassA(className.c_str(), instance);
}

int WindowClass::registerClass(const char* name, WNDPROC windowProcedure, HINSTANCE classInstance,
                               const char* menuName, const char* iconName, int useArrowCursor) {
    className = name;
    instance = classInstance;
    registration = WNDCLASSEX{};
    registration.cbSize = 48;
    registration.style = CS_HREDRAW | CS_VREDRAW;
    registration.lpfnWndProc = windowProcedure;
    registration.cbClsExtra = 0;
    registration.cbWndExtra = 0;
    registration.hInstance = classInstance;
    registration.hIcon = LoadIconA(classInstance, iconName);
    registration.hCursor = useArrowCursor != 0 ? LoadCursorA(nullptr, IDC_ARROW) : nullptr;
    registration.hbrBackground = static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH));
    registration.lpszMenuName = menuName;
    // Points into the className member, not at the caller's name, so className must not change
    // while this record is in use. It is also the name the destructor passes on.
    registration.lpszClassName = className.c_str();
    registration.hIconSm = static_cast<HICON>(
        LoadImageA(classInstance, iconName, IMAGE_ICON, 16, 16, LR_DEFAULTCOLOR));
    if (RegisterClassExA(&registration) == 0)
        return 0;
    // Reached only on success; after a failure the destructor makes no platform call.
    registered = true;
    return 1;
}
