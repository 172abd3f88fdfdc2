// Speed of the editor at work, through the real windows (Qt's offscreen platform unless
// QT_QPA_PLATFORM says otherwise) and the main loop's own handling of each message:
//   - one drag step at capacity (32,000 vertices, 32,000 faces) with all seven views open:
//     a posted mouse move in "Déplacer XY" with 1,000 vertices selected, through the
//     message, the move and the whole redraw pass, the views drawn on the drawing threads
//     (KAVREL_DRAW_THREADS=1 for one); target at most 4 ms with four cores or more, 8 ms on
//     one; it also reports the views each step drew and the process's peak resident memory
//     (VmHWM), which must stay under 64 MB;
//   - the same drag step with every orthographic view zoomed out and panned: no slower;
//     zoomed in, the edges are longer and there are more pixels to draw;
//     with KAVREL_PASS_TIMELINE set, it prints a timeline of its last steps (printDragTimeline);
//   - one wheel step over the top view at capacity: only that view is drawn, so the step
//     takes at most the time of one drawOrthoView (bench/views_capacity.cpp);
//   - a mouse move that changes nothing: no view may be drawn;
//   - the main thread's part of one automatic save at capacity (the timer message: encoding
//     the scene, comparing it, starting the write on its own thread); target at most 5 ms;
//   - the drag step of the first item while an automatic save is being written: no slower;
//   - start-up until the frame is shown; target at most 500 ms.
#include "editor/autosave.h"
#include "editor/draw_threads.h"
#include "editor/frame_procedure.h"
#include "editor/pass_timeline.h"
#include "editor/startup.h"
#include "editor/unsaved_work.h"
#include "editor/view_input.h"
#include "editor/view_windows.h"
#include "framework/app_window.h"
#include "platform/startup.h"
#include "platform/timer.h"
#include "platform/window.h"
#include "platform/window_internal.h"
#include "scene/editing.h"
#include "scene/model.h"
#include "scene/scene_file.h"
#include "scene_capacity.h"
#include "views/framing.h"
#include "views/geometry.h"
#include "views/view_options.h"
#include "views/view_table.h"
#include "views/view_window.h"

#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <numeric>
#include <vector>

using namespace platform;

namespace {

int savedArgc = 0;
char** savedArgv = nullptr;
std::chrono::steady_clock::time_point processStart;
double platformStartMilliseconds = 0;

// Takes the posted message and handles it as the main loop does.
void handleNextMessage() {
    MSG message;
    GetMessageA(&message, nullptr, 0, 0);
    processMessage(message);
}

// Handles what is queued, ending with a message posted for the purpose.
void settle() {
    constexpr UINT Marker = WM_USER + 77;
    PostMessageA(nullptr, Marker, 0, 0);
    MSG message;
    do {
        GetMessageA(&message, nullptr, 0, 0);
        processMessage(message);
    } while (message.message != Marker);
}

void command(HWND window, int number) {
    PostMessageA(window, WM_COMMAND, static_cast<WPARAM>(number), 0);
    settle();
}

void closeFrame() {
    newScene();
    rememberSceneAsSaved();
    const HWND frame = frameWindow.hwnd;
    PostMessageA(frame, WM_COMMAND, QuitCommand, 0);
    while (IsWindow(frame)) // "Quitter" posts the close request that ends the frame
        settle();
}

void openEverything() {
    for (const int view : {TopViewCommand, BottomViewCommand, LeftViewCommand, RightViewCommand,
                           FrontViewCommand, BackViewCommand, PerspectiveCommand})
        command(frameWindow.hwnd, view);
}

// Starts the process's peak resident memory again from what it holds now (Linux: 5 written
// to /proc/self/clear_refs), so that a benchmark's figure is its own; what earlier runs of
// the process left behind still counts.
void restartPeakResidentMemory() {
    if (std::FILE* refs = std::fopen("/proc/self/clear_refs", "w")) {
        std::fputs("5", refs);
        std::fclose(refs);
    }
}

// The process's peak resident memory so far, in MB (VmHWM of /proc/self/status), or 0 where
// that file says nothing of it.
double peakResidentMegabytes() {
    std::FILE* status = std::fopen("/proc/self/status", "r");
    if (status == nullptr)
        return 0;
    char line[256];
    double kilobytes = 0;
    while (std::fgets(line, sizeof line, status) != nullptr)
        if (std::sscanf(line, "VmHWM: %lf kB", &kilobytes) == 1)
            break;
    std::fclose(status);
    return kilobytes / 1024;
}

// A present gives its window a new picture, whose cache key then changes: the number of
// views whose picture did since `keys` was last filled.
int viewsPresented(std::array<qint64, ViewCount>& keys) {
    int presented = 0;
    for (ViewId view = TopView; view <= PerspectiveView; ++view) {
        const WindowObject* window = liveWindow(viewAppWindow(view).hwnd);
        const qint64 key = window != nullptr ? window->picture.cacheKey() : 0;
        auto& known = keys[static_cast<std::size_t>(view - 1)];
        presented += key != known ? 1 : 0;
        known = key;
    }
    return presented;
}

int viewsMarked() {
    int marked = perspectiveView.needsRedraw;
    for (int view = 1; view <= 6; ++view)
        marked += viewWindow(view).needsRedraw;
    return marked;
}

// Every orthographic view zoomed by `notches` about a point off its centre, then panned.
void zoomAndPanEveryView(int notches) {
    for (ViewId view = FirstView; view <= LastView; ++view) {
        zoomViewAt(view, notches, 90, 160);
        panView(view, viewCentre[static_cast<std::size_t>(view)], 100, 100, 117, 93);
    }
}

const char* spanName(PassSpanKind kind) {
    switch (kind) {
    case PassSpanKind::Message:
        return "message";
    case PassSpanKind::Drag:
        return "drag";
    case PassSpanKind::Drawing:
        return "view";
    case PassSpanKind::Lit:
        return "lit";
    case PassSpanKind::Preparation:
        return "prepare";
    case PassSpanKind::Band:
        return "band";
    case PassSpanKind::Present:
        return "present";
    case PassSpanKind::Wait:
        return "wait";
    case PassSpanKind::StatusBar:
        return "status";
    }
    return "?";
}

// With KAVREL_PASS_TIMELINE set, `steps` more drag steps (by `step`) with the timeline on,
// then on standard error the last one's spans per thread (milliseconds from the message's
// start) and, over all of them, the step's wall time and each thread's busy time (its
// drawings and presents; the main thread's also the rest of the message less its waits).
void printDragTimeline(HWND top, int& step, int steps) {
    using Milliseconds = std::chrono::duration<double, std::milli>;
    setPassTimeline(true);
    const auto begun = std::chrono::steady_clock::now();
    for (int k = 0; k < steps; ++k) {
        const WORD x = (step++ % 2 == 0) ? 101 : 100;
        PostMessageA(top, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(x, 100));
        handleNextMessage();
    }
    const double whole = Milliseconds(std::chrono::steady_clock::now() - begun).count();
    setPassTimeline(false);
    const std::vector<PassSpan> spans = passTimeline();
    std::array<double, MaxDrawThreads + 1> busy{};
    double wall = 0;
    double waits = 0;
    int messages = 0;
    const PassSpan* last = nullptr;
    for (const PassSpan& span : spans) {
        const double length = Milliseconds(span.end - span.start).count();
        if (span.kind == PassSpanKind::Message) {
            wall += length;
            ++messages;
            last = &span;
            busy[0] += length;
        } else if (span.kind == PassSpanKind::Wait) {
            waits += length;
        } else if (span.thread > 0 && span.thread <= MaxDrawThreads) {
            busy[static_cast<std::size_t>(span.thread)] += length;
        }
    }
    if (messages == 0 || last == nullptr)
        return;
    busy[0] -= waits;
    // The rest of a step is the taking of its message, where Qt paints the windows that the
    // last step's presents changed.
    std::fprintf(stderr,
                 "drag step on %d threads, over %d steps: %.3f ms, of which the message's "
                 "handling %.3f ms; busy:",
                 drawThreadCount(), messages, whole / steps, wall / messages);
    for (std::size_t thread = 0; thread < busy.size(); ++thread)
        if (busy[thread] > 0)
            std::fprintf(stderr, " thread %zu %.3f", thread, busy[thread] / messages);
    std::fprintf(stderr, " (ms)\nthe last step:\n");
    for (int thread = 0; thread <= MaxDrawThreads; ++thread) {
        bool any = false;
        for (const PassSpan& span : spans) {
            if (span.thread != thread || span.start < last->start || span.end > last->end)
                continue;
            if (!any)
                std::fprintf(stderr, "  thread %d:", thread);
            any = true;
            std::fprintf(stderr, " %s %d [%.3f %.3f]", spanName(span.kind), span.item,
                         Milliseconds(span.start - last->start).count(),
                         Milliseconds(span.end - last->start).count());
        }
        if (any)
            std::fprintf(stderr, "\n");
    }
}

// The argument: the wheel notches every orthographic view is zoomed by, and then panned;
// 0: the standard views.
void BM_DragStepAtCapacityWithSevenViews(benchmark::State& state) {
    restartPeakResidentMemory();
    startUp(processInstance());
    buildCapacityScene();
    openEverything();
    if (state.range(0) != 0)
        zoomAndPanEveryView(static_cast<int>(state.range(0)));
    std::vector<int> selected(1000);
    std::iota(selected.begin(), selected.end(), 16000);
    for (const int vertex : selected)
        toggleVertexSelection(vertex);
    const HWND top = topAppWindow.hwnd;
    command(top, MoveXYCommand);
    PostMessageA(top, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(100, 100));
    settle();

    std::array<qint64, ViewCount> pictures{};
    viewsPresented(pictures);
    int drawn = 0;
    int step = 0;
    for (auto _ : state) {
        // Back and forth by one pixel, so the selection stays where it was.
        const WORD x = (step++ % 2 == 0) ? 101 : 100;
        PostMessageA(top, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(x, 100));
        handleNextMessage();
        drawn += viewsPresented(pictures);
    }
    if (std::getenv("KAVREL_PASS_TIMELINE") != nullptr) {
        int more = step;
        printDragTimeline(top, more, 50);
    }
    state.counters["vertices"] = VertexTable.count;
    state.counters["faces"] = FaceTable.count;
    state.counters["views_drawn"] = static_cast<double>(drawn) / step;
    state.counters["draw_threads"] = drawThreadCount();
    state.counters["VmHWM_MB"] = peakResidentMegabytes();

    PostMessageA(top, WM_LBUTTONUP, 0, MAKELPARAM(100, 100));
    settle();
    resetOrthoViews();
    closeFrame();
}

void BM_WheelStepAtCapacity(benchmark::State& state) {
    startUp(processInstance());
    buildCapacityScene();
    openEverything();
    const HWND top = topAppWindow.hwnd;
    POINT mouse{90, 160};
    ClientToScreen(top, &mouse);
    const LPARAM where = MAKELPARAM(static_cast<WORD>(mouse.x), static_cast<WORD>(mouse.y));
    int drawn = 0;
    int step = 0;
    for (auto _ : state) {
        // In and out by a notch, about the same point.
        const auto turn = static_cast<WORD>(step++ % 2 == 0 ? WHEEL_DELTA : -WHEEL_DELTA);
        PostMessageA(top, WM_MOUSEWHEEL, static_cast<WPARAM>(turn) << 16, where);
        MSG message;
        GetMessageA(&message, nullptr, 0, 0);
        DispatchMessageA(&message);
        drawn += viewsMarked();
        redrawPass();
    }
    // The views each step marked for drawing: 1.
    state.counters["views_drawn_per_step"] = static_cast<double>(drawn) / step;
    resetOrthoViews();
    redrawPass();
    closeFrame();
}

void BM_MouseMoveThatChangesNothing(benchmark::State& state) {
    startUp(processInstance());
    buildCapacityScene();
    openEverything();
    const HWND top = topAppWindow.hwnd;
    command(top, CreateVertexCommand);
    int drawn = 0;
    int step = 0;
    for (auto _ : state) {
        const WORD x = (step++ % 2 == 0) ? 101 : 100;
        PostMessageA(top, WM_MOUSEMOVE, 0, MAKELPARAM(x, 120));
        MSG message;
        GetMessageA(&message, nullptr, 0, 0);
        DispatchMessageA(&message);
        drawn += viewsMarked();
        redrawPass();
    }
    // What the moves marked for drawing, all iterations together: must stay 0.
    state.counters["views_drawn"] = drawn;
    closeFrame();
}

// Takes the automatic saving's next timer message, moving the clock on to it, and handles
// it as the main loop does.
void automaticSaveTick() {
    advanceTickCount(AutosaveInterval + AutosaveTimerPeriod);
    MSG message;
    do
        GetMessageA(&message, nullptr, 0, 0);
    while (message.message != WM_TIMER && processMessage(message));
    processMessage(message);
}

void BM_AutomaticSaveAtCapacity(benchmark::State& state) {
    startUp(processInstance());
    buildCapacityScene();
    toggleVertexSelection(16000);
    automaticSaveTick(); // the tick that sees the change
    int step = 0;
    for (auto _ : state) {
        state.PauseTiming();
        waitForAutosaveWrite();
        // A change, so that there is something new to save.
        moveSelection(step++ % 2 == 0 ? 1 : -1, 0, 0);
        state.ResumeTiming();
        automaticSaveTick();
    }
    waitForAutosaveWrite();
    state.counters["bytes"] = static_cast<double>(encodeScene().size());
    state.counters["failures"] = autosaveFailuresInARow();
    endAutosave();
    closeFrame();
}

void BM_DragStepWhileAnAutomaticSaveIsWritten(benchmark::State& state) {
    startUp(processInstance());
    buildCapacityScene();
    openEverything();
    std::vector<int> selected(1000);
    std::iota(selected.begin(), selected.end(), 16000);
    for (const int vertex : selected)
        toggleVertexSelection(vertex);
    const HWND top = topAppWindow.hwnd;
    command(top, MoveXYCommand);
    automaticSaveTick();
    PostMessageA(top, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(100, 100));
    settle();

    int step = 0;
    for (auto _ : state) {
        state.PauseTiming();
        waitForAutosaveWrite();
        // A save starts as if the drag had begun just after it.
        dragActive = false;
        automaticSaveTick();
        dragActive = true;
        state.ResumeTiming();
        const WORD x = (step++ % 2 == 0) ? 101 : 100;
        PostMessageA(top, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(x, 100));
        handleNextMessage();
    }
    waitForAutosaveWrite();
    PostMessageA(top, WM_LBUTTONUP, 0, MAKELPARAM(100, 100));
    settle();
    endAutosave();
    closeFrame();
}

void BM_StartUpUntilTheFrameIsShown(benchmark::State& state) {
    for (auto _ : state) {
        startUp(processInstance());
        settle();
        state.PauseTiming();
        closeFrame();
        state.ResumeTiming();
    }
    state.counters["platform_start_ms"] = platformStartMilliseconds;
}

// The first start-up of the process, with everything Qt loads once (fonts, styles).
BENCHMARK(BM_StartUpUntilTheFrameIsShown)
    ->Name("BM_FirstStartUp")
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StartUpUntilTheFrameIsShown)->Iterations(20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DragStepAtCapacityWithSevenViews)
    ->Arg(0)
    ->Arg(-2)
    ->Arg(2)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WheelStepAtCapacity)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MouseMoveThatChangesNothing)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AutomaticSaveAtCapacity)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DragStepWhileAnAutomaticSaveIsWritten)->Unit(benchmark::kMillisecond);

int runBenchmarks(HINSTANCE, HINSTANCE, char*, int) {
    platformStartMilliseconds =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - processStart)
            .count();
    benchmark::Initialize(&savedArgc, savedArgv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

} // namespace

// The windows need the platform started first, so this program has a main of its own.
int main(int argc, char** argv) {
    processStart = std::chrono::steady_clock::now();
    if (std::getenv("QT_QPA_PLATFORM") == nullptr)
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // From the default settings, in a configuration folder of its own: never the user's.
    char configuration[] = "/tmp/kavrel-bench-XXXXXX";
    if (mkdtemp(configuration) == nullptr)
        return 1;
    setenv("XDG_CONFIG_HOME", configuration, 1);
    // The recovery files of the automatic saves go there too.
    setenv("XDG_STATE_HOME", configuration, 1);
    savedArgc = argc;
    savedArgv = argv;
    const int status = platform::runProgram(argc, argv, runBenchmarks);
    std::error_code ignored;
    std::filesystem::remove_all(configuration, ignored);
    return status;
}
