/*
 * Runs a real frame with MDI views and logs the messages their procedures get. The pump notes the
 * message it is dispatching, and the recording procedures compare against that note to tell posted
 * messages from sent ones. Desktop sets up the shared desktop pointer, which the view procedure
 * and the input helpers read, so mouse and wheel need a living Desktop. Input points go from
 * client to screen to frame coordinates before Qt gets them.
 */
#include "support/window_harness.h"

#include "editor/resources.h"
#include "platform/startup.h"
#include "support/message_pump.h"

#include <QApplication>
#include <QWheelEvent>
#include <QWindow>

using namespace platform;

namespace harness {

namespace {

const MSG* dispatching = nullptr;
Desktop* desktop = nullptr;

// A message counts as posted if it equals the one being dispatched in all four fields. The note is
// cleared at the first match, so an identical message sent while that one is still being handled
// is logged as sent.
void record(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    const bool posted = dispatching != nullptr && dispatching->hwnd == window &&
                        dispatching->message == message && dispatching->wParam == wParam &&
                        dispatching->lParam == lParam;
    if (posted)
        dispatching = nullptr;
    log().push_back({window, message, wParam, lParam, posted});
}

} // namespace

std::vector<Recorded>& log() {
    static std::vector<Recorded> entries;
    return entries;
}

// Returns copies, so the result stays valid when later messages make the log grow.
std::vector<Recorded> received(UINT message, HWND window) {
    std::vector<Recorded> found;
    for (const Recorded& entry : log())
        if (entry.message == message && (window == nullptr || entry.window == window))
            found.push_back(entry);
    return found;
}

LRESULT recordingFrame(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    record(window, message, wParam, lParam);
    return DefWindowProcA(window, message, wParam, lParam);
}

LRESULT recordingView(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    record(window, message, wParam, lParam);
    // Only the view that owns this handle is refreshed, and before the default handling runs.
    if (desktop != nullptr && (message == WM_MOVE || message == WM_SIZE))
        for (AppWindow& view : desktop->views())
            if (view.hwnd == window)
                view.refreshGeometry();
    return DefMDIChildProcA(window, message, wParam, lParam);
}

void pump() {
    testing_support::pumpUntilQuiet([](MSG& message) {
        dispatching = &message;
        DispatchMessageA(&message);
        // The message lives only for this callback, and a window without a recording procedure
        // would leave the note set.
        dispatching = nullptr;
    });
}

Desktop::Desktop() {
    registerResources();
    loadFrenchTranslations();
    application.setup(processInstance(), SW_SHOWMAXIMIZED, 24);
    frameClass.registerClass("TestFrame", recordingFrame, application.instance, "MENU1", "ICON1",
                             1);
    viewClass.registerClass("TestView", recordingView, application.instance, "MENU1", "ICON1", 0);
    // Set before the first window is created, because recordingView looks its views up through
    // this pointer.
    desktop = this;
    frame.prepare(400, 400, "Kavrel test", &application, &frameClass, nullptr, 1);
    frame.setStyleKind(1);
    frame.create(1);
    pump();
    // Maximised by now: the MDI client is stretched over the frame's client area once, as
    // the program's frame procedure does on each WM_SIZE (these tests keep the size).
    RECT area;
    GetClientRect(frame.hwnd, &area);
    frame.refreshAndFitClient(area.right, area.bottom);
    pump();
    // Start-up messages are dropped, so a test begins with an empty log.
    log().clear();
}

Desktop::~Desktop() {
    DestroyWindow(frame.hwnd);
    pump();
    flushDeletedWindows();
    // Cleared only after the windows are destroyed and the queue is drained, since messages
    // arriving until then may still need the views.
    desktop = nullptr;
    log().clear();
}

AppWindow& Desktop::openView(int index, const char* title) {
    // An index outside 0 to 2 throws std::out_of_range; a negative one becomes a huge unsigned
    // value and throws too.
    AppWindow& view = viewWindows.at(static_cast<std::size_t>(index));
    view.prepare(256, 275, title, &application, &viewClass, &frame, 1);
    view.setStyleKind(3);
    // There is no pump here: messages queued by the creation wait for the next pump(), and those
    // already received stay in the log.
    view.create(0);
    return view;
}

Desktop* currentDesktop() {
    return desktop;
}

QWidget* client(HWND window) {
    return clientWidget(window);
}

QPoint onScreen(HWND window, QPoint clientPoint) {
    return clientWidget(window)->mapToGlobal(clientPoint);
}

void mouse(QTest::MouseAction action, HWND window, QPoint clientPoint, Qt::MouseButton button,
           Qt::KeyboardModifiers modifiers) {
    QWindow* frame = outerWidget(desktop->frame.hwnd)->windowHandle();
    const QPoint local = frame->mapFromGlobal(onScreen(window, clientPoint));
    // A move presses or releases nothing, so the button argument is ignored for it.
    QTest::mouseEvent(action, frame, action == QTest::MouseMove ? Qt::NoButton : button, modifiers,
                      local);
}

void wheel(HWND window, QPoint clientPoint, int angle, Qt::KeyboardModifiers modifiers,
           bool sideways) {
    QWindow* frame = outerWidget(desktop->frame.hwnd)->windowHandle();
    const QPoint global = onScreen(window, clientPoint);
    const QPoint turn = sideways ? QPoint(angle, 0) : QPoint(0, angle);
    // The pixel delta is left empty, so the turn is carried by the angle alone: 120 gives (0,
    // 120), or (120, 0) sideways.
    QWheelEvent event(frame->mapFromGlobal(global), global, QPoint(), turn,
                      QApplication::mouseButtons(), modifiers, Qt::NoScrollPhase, false);
    QApplication::sendEvent(frame, &event);
}

bool anyWindowOpen() {
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top->isVisible())
            return true;
    return false;
}

} // namespace harness
