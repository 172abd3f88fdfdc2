#include "editor/startup.h"

#include "editor/app_dialogs.h"
#include "editor/frame_procedure.h"
#include "editor/lit_view.h"
#include "editor/ortho_views.h"
#include "editor/resources.h"
#include "editor/unsaved_work.h"
#include "editor/view_input.h"
#include "framework/app_window.h"
#include "framework/application.h"
#include "framework/window_class.h"
#include "platform/dialog.h"
#include "scene/holders.h"
#include "views/draw_surface.h"
#include "views/view_options.h"
#include "views/view_window.h"
#include "views/wireframe.h"

#include <array>
#include <cstdio>

int spinning = 0;
int quitRequested = 0;

namespace {

constexpr std::array<const char*, CursorCount> CursorNames = {
    "NORMAL",       "MIRE",   "SELECTFACE", "CREATEVERTEX", "SHARE", "CROSS",
    "ALLDIRECTION", "UPDOWN", "RIGHTLEFT",  "PROFONDEUR",   "FENCE"};

struct ClassRegistration {
    WindowClass* windowClass;
    const char* name;
    platform::WNDPROC procedure;
    int useArrowCursor;
};

} // namespace

StartUpResult startUp(platform::HINSTANCE instance) {
    registerResources();

    const platform::HWND desktop = platform::GetDesktopWindow();
    const platform::HDC desktopDc = platform::GetDC(desktop);
    desktopBitsPerPixel = platform::GetDeviceCaps(desktopDc, platform::BITSPIXEL);
    platform::ReleaseDC(desktop, desktopDc);
    if (desktopBitsPerPixel != 24 && desktopBitsPerPixel != 16) {
        showDepthRefusal();
        return StartUpResult::Refused;
    }

    viewPopupMenu = platform::GetSubMenu(platform::LoadMenuA(instance, "SUBMENU1"), 0);
    for (std::size_t index = 0; index < CursorNames.size(); ++index)
        CursorTable[index] = platform::LoadCursorA(instance, CursorNames[index]);

    const std::array<ClassRegistration, 8> classes = {{
        {&mainClass, "ClassFenetrePrincipale", frameWindowProcedure, 1},
        {&topClass, "ClassFenetreTOP", topViewProcedure, 0},
        {&bottomClass, "ClassFenetreBOTTOM", bottomViewProcedure, 0},
        {&rightClass, "ClassFenetreRIGHT", rightViewProcedure, 0},
        {&leftClass, "ClassFenetreLEFT", leftViewProcedure, 0},
        {&backClass, "ClassFenetreBACK", backViewProcedure, 0},
        {&frontClass, "ClassFenetreFRONT", frontViewProcedure, 0},
        {&perspectiveClass, "ClassFenetrePERSPECTIVE", perspectiveViewProcedure, 0},
    }};
    for (const ClassRegistration& entry : classes)
        entry.windowClass->registerClass(entry.name, entry.procedure, instance, "MENU1", "ICON1",
                                         entry.useArrowCursor);

    theApplication.setup(instance, platform::SW_SHOWMAXIMIZED, desktopBitsPerPixel);

    frameWindow.prepare(400, 400, FrameTitle, &theApplication, &mainClass, nullptr, 1);
    frameWindow.setStyleKind(1);
    if (frameWindow.create(1) == 0) {
        std::fprintf(stderr, "kavrel : la fenêtre principale n'a pas pu être créée.\n");
        return StartUpResult::Failed;
    }

    RulerColour = packColour(100, 100, 100, desktopBitsPerPixel);
    buildRetainedScene();
    initDialogs(&frameWindow);
    frameWindow.checkMenuItem(RulesCommand);
    rememberSceneAsSaved();
    return StartUpResult::Running;
}

void redrawPass() {
    // Views are drawn in this order; the perspective view last.
    constexpr std::array<int, 6> orthoOrder = {1, 2, 3, 4, 6, 5};
    for (const int viewId : orthoOrder) {
        const ViewWindow& view = viewWindow(viewId);
        if (view.isOpen != 0 && view.needsRedraw != 0)
            drawOrthoView(viewId);
    }
    if (perspectiveView.isOpen != 0) {
        if (perspectiveView.needsRedraw != 0) {
            perspectiveView.clear(5, 5, 5);
            perspectiveView.renderScene();
            perspectiveView.present();
            perspectiveView.needsRedraw = 0;
        }
        if (spinning != 0) {
            spinTick();
            perspectiveView.needsRedraw = 1;
        }
    }
}

// Whether the message went to the frame, its MDI client or a view: the windows whose
// keys undo and redo (a dialog keeps its keys).
bool isFrameOrView(platform::HWND window) {
    if (window == nullptr)
        return false;
    if (window == frameWindow.hwnd || window == frameWindow.mdiClient ||
        window == perspectiveAppWindow.hwnd)
        return true;
    for (int view = 1; view <= 6; ++view)
        if (window == viewAppWindow(view).hwnd)
            return true;
    return false;
}

bool processMessage(platform::MSG& message) {
    if (const int command = historyCommandOfKey(message);
        command != 0 && isFrameOrView(message.hwnd)) {
        platform::SendMessageA(frameWindow.hwnd, platform::WM_COMMAND,
                               static_cast<platform::WPARAM>(command), 0);
        refreshHistoryItems();
        redrawPass();
        return true;
    }
    if (frameWindow.mdiClient != nullptr &&
        platform::TranslateMDISysAccel(frameWindow.mdiClient, &message))
        return false;
    if (!platform::IsDialogMessageA(faceDialog.window, &message)) {
        platform::TranslateMessage(&message);
        platform::DispatchMessageA(&message);
    }
    // Wherever the left button came up, no drag or fence outlives it.
    if (message.message == platform::WM_LBUTTONUP)
        endDragAndFence();
    refreshHistoryItems();
    redrawPass();
    return true;
}

int runMainLoop() {
    platform::MSG message;
    while (quitRequested != 1) {
        platform::GetMessageA(&message, nullptr, 0, 0);
        processMessage(message);
    }
    // The frame's close box ends the loop on WM_SYSCOMMAND, whose wParam (SC_CLOSE) is no
    // exit status: that way out ends with 0, as "Quitter" and Escape do.
    if (message.message == platform::WM_SYSCOMMAND)
        return 0;
    return static_cast<int>(message.wParam);
}

int WinMain(platform::HINSTANCE instance, platform::HINSTANCE, char*, int) {
    switch (startUp(instance)) {
    case StartUpResult::Refused:
        return 0;
    case StartUpResult::Failed:
        return 1;
    case StartUpResult::Running:
        break;
    }
    return runMainLoop();
}
