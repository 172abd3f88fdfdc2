#include "editor/startup.h"

#include "editor/app_dialogs.h"
#include "editor/autosave.h"
#include "editor/draw_threads.h"
#include "editor/frame_procedure.h"
#include "editor/lit_view.h"
#include "editor/pass_timeline.h"
#include "editor/recent_files.h"
#include "editor/recovery.h"
#include "editor/resources.h"
#include "editor/scene_dialogs.h"
#include "editor/settings.h"
#include "editor/status_bar.h"
#include "editor/unsaved_work.h"
#include "editor/view_input.h"
#include "editor/view_windows.h"
#include "editor/workspace.h"
#include "framework/app_window.h"
#include "framework/application.h"
#include "framework/window_class.h"
#include "platform/accelerators.h"
#include "platform/dialog.h"
#include "scene/editing.h"
#include "scene/holders.h"
#include "views/draw_surface.h"
#include "views/view_options.h"
#include "views/view_window.h"
#include "views/wireframe.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdio>
#include <span>

int spinning = 0;
int quitRequested = 0;

namespace {

platform::HACCEL accelerators = nullptr;

// The main menu's keys work while the frame, its MDI client or a view has the focus; a
// dialog keeps its keys.
bool takesAccelerators(platform::HWND window) {
    if (window == nullptr)
        return false;
    if (window == frameWindow.hwnd || window == frameWindow.mdiClient)
        return true;
    for (int slot = 0; slot < WorkspaceViewCount; ++slot)
        if (window == workspaceWindow(slot).hwnd)
            return true;
    return false;
}

constexpr std::array<const char*, CursorCount> CursorNames = {
    "NORMAL",       "MIRE",   "SELECTFACE", "CREATEVERTEX", "SHARE", "CROSS",
    "ALLDIRECTION", "UPDOWN", "RIGHTLEFT",  "PROFONDEUR",   "FENCE"};

} // namespace

StartUpResult startUp(platform::HINSTANCE instance) {
    sendRedrawRequestsToTheViews();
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

    // The frame's class has the arrow cursor; the views' have none, their tool's cursor
    // being the only one.
    mainClass.registerClass("ClassFenetrePrincipale", frameWindowProcedure, instance, "MENU1",
                            "ICON1", 1);
    for (const ViewId viewId : CreationOrder) {
        const ViewWindowFacts& entry = viewWindowFacts(viewId);
        entry.windowClass->registerClass(viewFacts(viewId).className, entry.procedure, instance,
                                         "MENU1", "ICON1", 0);
    }

    theApplication.setup(instance, platform::SW_SHOWMAXIMIZED, desktopBitsPerPixel);
    // Each view opens at the MDI client's corner until it has been somewhere.
    for (int slot = 0; slot < WorkspaceViewCount; ++slot)
        setViewPlace(slot, ViewPlace{});

    frameWindow.prepare(400, 400, FrameTitle, &theApplication, &mainClass, nullptr, 1);
    frameWindow.setStyleKind(FrameStyle);
    applyFrameSettings();
    if (frameWindow.create(1) == 0) {
        std::fprintf(stderr, "kavrel : la fenêtre principale n'a pas pu être créée.\n");
        return StartUpResult::Failed;
    }

    createStatusBar();
    accelerators = platform::LoadAcceleratorsA(instance, "ACCEL1");
    platform::showAccelerators(platform::GetMenu(frameWindow.hwnd), accelerators);
    RulerColour = platform::packPixel(100, 100, 100, desktopBitsPerPixel);
    buildRetainedScene();
    initDialogs(&frameWindow);
    frameWindow.checkMenuItem(RulesCommand);
    setLastFileFolder("");
    applyEditorSettings();
    rememberSceneAsSaved();
    startAutosave();
    return StartUpResult::Running;
}

namespace {

constexpr int MaxPerspectiveBands = 8;

// How many bands of rows the perspective view is drawn in on several threads: two per
// thread, at most eight. Its bands are handed out last, to whichever thread is free
// once the orthographic views are taken; the rows do not cost the same (the mesh fills the
// middle ones), so small bands even out the threads' ends, and a band costs little more
// than its rows (each looks at every polygon and sets up again the triangles across its
// edges: BM_LitViewInBandsAtCapacity). On one thread it is drawn by one call (rm's Redraw).
int perspectiveBands(int threads) {
    return std::clamp(2 * threads, 2, MaxPerspectiveBands);
}

// Where the banded drawing of the perspective view is: the bands wait for the preparation.
enum Preparation : int { Pending, Prepared, Failed };

} // namespace

void redrawPass() {
    // The perspective view's drawing (the longest) is handed out first, so that it starts
    // at once; the presents follow RedrawOrder, each as soon as its view is drawn. The
    // perspective view's first drawing draws it on one thread (rm's Redraw: in a drag only
    // the areas of the faces that moved are cleared and drawn again); on several threads it
    // prepares its picture (rm's PrepareRedrawBands, the same way), while the orthographic
    // views are drawn; its bands of rows come last and wait for the
    // preparation, which was handed out before them (runDrawings hands drawings out in
    // their order), and it is presented once its last band is done.
    std::array<ViewId, ViewCount> orthoViews{};
    int orthoCount = 0;
    for (const ViewId viewId : RedrawOrder) {
        const ViewWindow& view = viewWindow(viewId);
        if (viewId != PerspectiveView && view.isOpen != 0 && view.needsRedraw != 0)
            orthoViews[static_cast<std::size_t>(orthoCount++)] = viewId;
    }
    static_assert(RedrawOrder.back() == PerspectiveView, "the perspective view is presented last");
    const bool perspectiveDrawn = perspectiveView.isOpen != 0 && perspectiveView.needsRedraw != 0;
    const int threads = drawThreadCount();
    const bool banded = perspectiveDrawn && threads > 1 && perspectiveView.canRenderInBands();
    const int bands = banded ? perspectiveBands(threads) : 0;
    // Drawing 0 is the perspective view's (its whole render, or its preparation), the
    // orthographic views follow in RedrawOrder, then the bands.
    const int first = perspectiveDrawn ? 1 : 0;
    const int count = first + orthoCount + bands;
    std::array<int, ViewCount + MaxPerspectiveBands> presentOrder{};
    for (int k = 0; k < orthoCount; ++k)
        presentOrder[static_cast<std::size_t>(k)] = first + k;
    for (int k = orthoCount; k < count; ++k)
        presentOrder[static_cast<std::size_t>(k)] = k == orthoCount ? 0 : k;
    const int rows = banded ? perspectiveView.sceneRows() : 0;
    std::atomic<int> preparation{Pending};
    runDrawings(
        count,
        [&](int index) {
            if (index >= first && index < first + orthoCount) {
                const ViewId viewId = orthoViews[static_cast<std::size_t>(index - first)];
                const PassSpanTimer span(PassSpanKind::Drawing, viewId);
                paintOrthoView(viewId);
                return;
            }
            if (index == 0) {
                const PassSpanTimer span(banded ? PassSpanKind::Preparation : PassSpanKind::Lit,
                                         PerspectiveView);
                if (!banded) {
                    if (perspectiveView.redrawScene(5, 5, 5) != 1) {
                        perspectiveView.clear(5, 5, 5);
                        perspectiveView.renderScene();
                    }
                    return;
                }
                const bool prepared = perspectiveView.prepareSceneRedraw(5, 5, 5) == 1;
                if (!prepared)
                    perspectiveView.clear(5, 5, 5);
                preparation.store(prepared ? Prepared : Failed, std::memory_order_release);
                preparation.notify_all();
                return;
            }
            preparation.wait(Pending, std::memory_order_acquire);
            if (preparation.load(std::memory_order_acquire) != Prepared)
                return;
            const int band = index - first - orthoCount;
            const PassSpanTimer span(PassSpanKind::Band, band);
            perspectiveView.renderSceneBand(rows * band / bands, rows * (band + 1) / bands);
        },
        std::span<const int>(presentOrder.data(), static_cast<std::size_t>(count)),
        [&](int index) {
            if (index >= first && index < first + orthoCount) {
                const ViewId viewId = orthoViews[static_cast<std::size_t>(index - first)];
                const PassSpanTimer span(PassSpanKind::Present, viewId);
                ViewWindow& view = viewWindow(viewId);
                view.present();
                view.needsRedraw = 0;
                return;
            }
            // The perspective view's last drawing: its own, or its last band.
            if (index != (bands > 0 ? count - 1 : 0))
                return;
            const PassSpanTimer span(PassSpanKind::Present, PerspectiveView);
            if (banded && preparation.load(std::memory_order_acquire) == Prepared)
                perspectiveView.finishSceneBands();
            perspectiveView.present();
            perspectiveView.needsRedraw = 0;
        });
    // The spin step has its place after the perspective view's, the last of RedrawOrder.
    if (perspectiveView.isOpen != 0 && spinning != 0) {
        spinTick();
        perspectiveView.needsRedraw = 1;
    }
}

bool processMessage(platform::MSG& message) {
    const PassSpanTimer span(PassSpanKind::Message, static_cast<int>(message.message));
    // Timers are no input: the spin and the redraw pass go on only for the messages they did.
    if (message.message == platform::WM_TIMER) {
        if (message.hwnd != nullptr || !autosaveTick(message.wParam))
            platform::DispatchMessageA(&message);
        return false;
    }
    if (frameWindow.mdiClient != nullptr &&
        platform::TranslateMDISysAccel(frameWindow.mdiClient, &message))
        return false;
    // A key of the table runs its command as the frame's at once, in place of the key.
    const bool wasAccelerator =
        takesAccelerators(message.hwnd) &&
        platform::TranslateAcceleratorA(frameWindow.hwnd, accelerators, &message) != 0;
    if (!wasAccelerator && !platform::IsDialogMessageA(faceDialog.window, &message)) {
        platform::TranslateMessage(&message);
        platform::DispatchMessageA(&message);
    }
    // Wherever the left button came up, no drag or fence outlives it.
    if (message.message == platform::WM_LBUTTONUP)
        endDragAndFence();
    refreshHistoryItems();
    redrawPass();
    const PassSpanTimer statusSpan(PassSpanKind::StatusBar, 0);
    updateStatusBar(message);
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

void openFileOfCommandLine(const char* path) {
    if (loadSceneFile(path) == 1)
        rememberSceneAsSaved();
    requestRedraw(RedrawAllViews);
}

int WinMain(platform::HINSTANCE instance, platform::HINSTANCE, char* commandLine, int) {
    switch (startUp(instance)) {
    case StartUpResult::Refused:
        return 0;
    case StartUpResult::Failed:
        return 1;
    case StartUpResult::Running:
        break;
    }
    // The recovery files are offered first; a recovered scene is shown instead of a file
    // named on the command line. This is the one place such a file is opened: the frame is
    // shown and no message has been taken yet.
    const bool recovered = offerRecovery();
    if (!recovered && commandLine != nullptr && commandLine[0] != '\0')
        openFileOfCommandLine(commandLine);
    const int status = runMainLoop();
    endAutosave();
    return status;
}
