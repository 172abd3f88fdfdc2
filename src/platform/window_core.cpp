// The window table, the window classes, the message queue and the default procedures.
#include "platform/window_widgets.h"

#include <QCoreApplication>
#include <QCursor>
#include <QDateTime>
#include <QGuiApplication>

#include <algorithm>
#include <deque>
#include <memory>
#include <unordered_map>

namespace platform {

namespace {

// Window objects are never freed while the program runs (see window_internal.h): a stale
// handle stays a pointer to an object whose `alive` is false.
std::vector<std::unique_ptr<WindowObject>>& windowTable() {
    // A vector of unique_ptr: when it grows, the pointers move but the objects stay put, so the
    // HWNDs handed out keep their addresses.
    static std::vector<std::unique_ptr<WindowObject>> table;
    return table;
}

std::unordered_map<const QWidget*, HWND>& widgetWindows() {
    static std::unordered_map<const QWidget*, HWND> map;
    return map;
}

std::vector<std::unique_ptr<ClassRecord>>& classTable() {
    // Never destroyed: the program's window classes are globals that unregister
    // themselves when they are destroyed at exit, which may be after this table's turn.
    static auto* table = new std::vector<std::unique_ptr<ClassRecord>>;
    return *table;
}

std::deque<MSG>& messageQueue() {
    static std::deque<MSG> queue;
    return queue;
}

// Windows with a WM_PAINT due, oldest first.
std::vector<HWND>& paintQueue() {
    static std::vector<HWND> queue;
    return queue;
}

// Compares without regard to case. With both ends passed, std::equal also requires equal lengths,
// so "Edit" matches "EDIT" but not "EditBox".
bool sameName(const std::string& a, const char* b) {
    return std::equal(a.begin(), a.end(), b, b + std::char_traits<char>::length(b),
                      [](char x, char y) {
                          // The casts matter: tolower is undefined for the negative values a plain
                          // char can hold.
                          return std::tolower(static_cast<unsigned char>(x)) ==
                                 std::tolower(static_cast<unsigned char>(y));
                      });
}

void forgetWidget(const QWidget* widget) {
    if (widget != nullptr)
        widgetWindows().erase(widget);
}

void markDestroyed(HWND window) {
    window->alive = false;
    // The object outlives the window, its last picture need not: a view's is a quarter of
    // a megabyte, and every start-up of the editor makes its windows anew.
    window->picture = QImage();
    // takeMessage hands out the front of this queue without checking that it is alive. A destroyed
    // window left here would be returned as WM_PAINT again and again, since sendMessage would drop
    // each one.
    auto& paints = paintQueue();
    paints.erase(std::remove(paints.begin(), paints.end(), window), paints.end());
    forgetWidget(window->outer.data());
    forgetWidget(window->client.data());
}

// WM_DESTROY to the window, then to its descendants (a window system tells the parent
// first), each marked destroyed once it has had its message.
void destroyTree(HWND window) {
    // Sent while the window is still alive, because sendMessage ignores dead handles and the
    // procedure may want to use its own. For a frame F with child C the order is: message to F,
    // message to C, C marked, F marked.
    sendMessage(window, WM_DESTROY, 0, 0);
    // A copy, because a WM_DESTROY handler may call DestroyWindow on a child, which erases it from
    // the original list. The check below then skips that child.
    const std::vector<HWND> children = window->children;
    for (HWND child : children)
        if (child->alive)
            destroyTree(child);
    markDestroyed(window);
}

// Cut to 32 bits, so the value wraps about every 49.7 days. Compare two times by unsigned
// difference, not by size.
DWORD messageTime() {
    return static_cast<DWORD>(QDateTime::currentMSecsSinceEpoch());
}

} // namespace

// ---- The window table -----------------------------------------------------------------

WindowObject* liveWindow(HWND window) {
    return window != nullptr && window->alive ? window : nullptr;
}

HWND newWindow(WindowKind kind, WNDPROC procedure, HWND parent, QWidget* outer, QWidget* client) {
    watchMouseMoves();
    auto object = std::make_unique<WindowObject>();
    // Taken before the move into the table, which leaves `object` empty.
    HWND window = object.get();
    window->kind = kind;
    window->procedure = procedure;
    window->parent = parent;
    windowTable().push_back(std::move(object));
    // A dead parent stays recorded in the new window but does not list it as a child, so
    // destroyTree does not reach it from there.
    if (liveWindow(parent) != nullptr)
        parent->children.push_back(window);
    bindWidgets(window, outer, client);
    return window;
}

// Drops the old map entries before making new ones, so a rebound window is no longer found through
// its former widgets. When outer and client are the same widget, they share one entry.
void bindWidgets(HWND window, QWidget* outer, QWidget* client) {
    forgetWidget(window->outer.data());
    forgetWidget(window->client.data());
    window->outer = outer;
    window->client = client;
    if (outer != nullptr)
        widgetWindows()[outer] = window;
    if (client != nullptr)
        widgetWindows()[client] = window;
}

HWND windowOfWidget(const QWidget* widget) {
    const auto& map = widgetWindows();
    // The nearest bound ancestor wins: an unbound label inside a dialog's client resolves to the
    // dialog. An entry for a destroyed window does not stop the climb.
    for (; widget != nullptr; widget = widget->parentWidget()) {
        const auto found = map.find(widget);
        if (found != map.end() && found->second->alive)
            return found->second;
    }
    return nullptr;
}

// Also null for a live window whose widget Qt has already deleted, since QPointer clears itself.
QWidget* outerWidget(HWND window) {
    return liveWindow(window) != nullptr ? window->outer.data() : nullptr;
}

QWidget* clientWidget(HWND window) {
    return liveWindow(window) != nullptr ? window->client.data() : nullptr;
}

void invalidateWindow(HWND window) {
    if (liveWindow(window) == nullptr || window->needsPaint)
        return;
    // The flag and the queue entry are set together, so a window is queued at most once: three
    // invalidations before a paint give one WM_PAINT, at the place of the first.
    window->needsPaint = true;
    paintQueue().push_back(window);
}

void flushDeletedWindows() {
    // A null receiver means all objects. The explicit call is needed because processEvents alone
    // does not carry out deferred deletions when no Qt event loop is running.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

BOOL IsWindow(HWND window) {
    return liveWindow(window) != nullptr ? TRUE : FALSE;
}

BOOL DestroyWindow(HWND window) {
    if (liveWindow(window) == nullptr)
        return FALSE;
    // Guarded copies: if a WM_DESTROY handler deletes a widget, these read as null below instead
    // of dangling.
    QPointer<QWidget> outer = window->outer;
    QPointer<QWidget> client = window->client;
    const HWND parent = window->parent;
    destroyTree(window);
    // Checked after destroyTree, because the handlers it runs may have destroyed the parent too.
    if (liveWindow(parent) != nullptr) {
        auto& siblings = parent->children;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), window), siblings.end());
        if (window->kind == WindowKind::MdiChild) {
            auto& list = parent->mdiChildren;
            list.erase(std::remove(list.begin(), list.end(), window), list.end());
        }
    }
    // The widgets go later: this may run inside one of their own event handlers.
    QWidget* top = outer != nullptr ? outer.data() : client.data();
    // Deleting the outer widget takes its Qt children with it. Hiding it first removes it from the
    // screen at once, while the deletion waits for flushDeletedWindows.
    if (top != nullptr) {
        top->hide();
        top->deleteLater();
    }
    if (window->kind == WindowKind::MdiChild && liveWindow(parent) != nullptr)
        updateWindowList(parent);
    return TRUE;
}

// ---- Classes --------------------------------------------------------------------------

const ClassRecord* findClass(const char* name) {
    if (name == nullptr)
        return nullptr;
    // Records are allocated singly, so a returned pointer survives later registrations, but not
    // the unregistering of its class.
    for (const auto& record : classTable())
        if (sameName(record->name, name))
            return record.get();
    return nullptr;
}

ATOM RegisterClassExA(const WNDCLASSEX* windowClass) {
    // Names differing only in case count as duplicates, and a duplicate leaves the first
    // registration untouched.
    if (windowClass == nullptr || windowClass->lpszClassName == nullptr ||
        windowClass->lpszClassName[0] == '\0' || windowClass->lpfnWndProc == nullptr ||
        findClass(windowClass->lpszClassName) != nullptr)
        return 0;
    auto record = std::make_unique<ClassRecord>();
    record->name = windowClass->lpszClassName;
    record->style = windowClass->style;
    record->procedure = windowClass->lpfnWndProc;
    record->instance = windowClass->hInstance;
    record->icon = windowClass->hIcon;
    record->smallIcon = windowClass->hIconSm;
    record->cursor = windowClass->hCursor;
    record->background = windowClass->hbrBackground;
    if (windowClass->lpszMenuName != nullptr)
        record->menuName = windowClass->lpszMenuName;
    auto& table = classTable();
    // Added before the size is read, so the first class in an empty table gets 0xC000 + 1 =
    // 0xC001.
    table.push_back(std::move(record));
    // Atoms start above the range of the built-in classes.
    return static_cast<ATOM>(0xC000 + table.size());
}

// Matches by name alone, in any case; the instance is ignored. A null name matches nothing and
// gives FALSE.
BOOL UnregisterClassA(const char* className, HINSTANCE) {
    auto& table = classTable();
    const auto found = std::find_if(table.begin(), table.end(), [&](const auto& record) {
        return className != nullptr && sameName(record->name, className);
    });
    if (found == table.end())
        return FALSE;
    // Windows of the class keep their procedure (copied into each window object).
    table.erase(found);
    return TRUE;
}

// ---- Messages -------------------------------------------------------------------------

LRESULT sendMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // The procedure runs on the caller's stack, ahead of anything queued, and may destroy the
    // window, so callers must check the handle again before relying on it. A result of 0 can also
    // mean that nothing was called.
    if (liveWindow(window) == nullptr || window->procedure == nullptr)
        return 0;
    return window->procedure(window, message, wParam, lParam);
}

LRESULT SendMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return sendMessage(window, message, wParam, lParam);
}

bool postWithState(HWND window, UINT message, WPARAM wParam, LPARAM lParam, DWORD keyState) {
    // A null window is accepted: its message reaches whoever runs the loop, but DispatchMessageA
    // calls no procedure for it.
    if (window != nullptr && !window->alive)
        return false;
    MSG posted;
    posted.hwnd = window;
    posted.message = message;
    posted.wParam = wParam;
    posted.lParam = lParam;
    posted.time = messageTime();
    // Time and pointer position are those of posting, not of the later moment when the message is
    // taken.
    const QPoint pointer = QCursor::pos();
    posted.pt = POINT{pointer.x(), pointer.y()};
    posted.keyState = keyState;
    messageQueue().push_back(posted);
    return true;
}

bool postMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // Asks for the keys held right now, rather than the state as of the last event Qt delivered.
    return postWithState(window, message, wParam, lParam,
                         modifierState(QGuiApplication::queryKeyboardModifiers()));
}

BOOL PostMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return postMessage(window, message, wParam, lParam) ? TRUE : FALSE;
}

bool takeMessage(MSG* message, bool wait) {
    // Posted messages come first, then paints, then timers. Qt's events are pumped only when none
    // of these is due, and the loop then starts over because they may have posted messages or
    // destroyed windows.
    for (;;) {
        flushDeletedWindows();
        auto& queue = messageQueue();
        // Messages for windows destroyed since they were posted are dropped.
        while (!queue.empty() && queue.front().hwnd != nullptr && !queue.front().hwnd->alive)
            queue.pop_front();
        if (!queue.empty()) {
            *message = queue.front();
            queue.pop_front();
            return true;
        }
        // The window stays queued until BeginPaint removes it. A procedure that handles WM_PAINT
        // must therefore call BeginPaint, or the same message returns each time and timers and
        // Qt's events never get a turn.
        auto& paints = paintQueue();
        if (!paints.empty()) {
            *message = MSG{};
            message->hwnd = paints.front();
            message->message = WM_PAINT;
            message->time = messageTime();
            return true;
        }
        if (takeTimerMessage(message))
            return true;
        // Returns false even if these events posted something; the next call picks that up.
        if (!wait) {
            QCoreApplication::processEvents(QEventLoop::AllEvents);
            return false;
        }
        // Must come before the wait: timers are looked at only in this loop, so one falling due
        // has to wake it.
        wakeForNextTimer();
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
}

BOOL GetMessageA(MSG* message, HWND, UINT, UINT) {
    // The filter arguments are ignored. Waiting, takeMessage returns only with a message filled
    // in. WM_QUIT is consumed here, so one of them ends one loop, not the loops around it.
    takeMessage(message, true);
    return message->message == WM_QUIT ? FALSE : TRUE;
}

BOOL TranslateMessage(const MSG* message) {
    // Only reports whether this is a key message; no character message is posted.
    return message != nullptr && (message->message == WM_KEYDOWN || message->message == WM_KEYUP)
               ? TRUE
               : FALSE;
}

LRESULT DispatchMessageA(const MSG* message) {
    if (message == nullptr)
        return 0;
    return sendMessage(message->hwnd, message->message, message->wParam, message->lParam);
}

LRESULT DefWindowProcA(HWND window, UINT message, WPARAM wParam, LPARAM) {
    if (liveWindow(window) == nullptr)
        return 0;
    switch (message) {
    case WM_SYSCOMMAND:
        // The low four bits of a system command are reserved, so they are masked off: 0xF063 still
        // counts as SC_CLOSE, 0xF060. Going through WM_CLOSE lets the window's own procedure keep
        // the window open.
        if ((wParam & 0xFFF0) == SC_CLOSE)
            sendMessage(window, WM_CLOSE, 0, 0);
        return 0;
    case WM_CLOSE:
        DestroyWindow(window);
        return 0;
    case WM_PAINT: {
        PAINTSTRUCT paint;
        // Even with nothing to draw, this pair is needed to take the window off the paint queue.
        BeginPaint(window, &paint);
        EndPaint(window, &paint);
        return 0;
    }
    case WM_SETCURSOR:
        if (window->classCursor != nullptr) {
            SetCursor(window->classCursor);
            return TRUE;
        }
        return FALSE;
    default:
        return 0;
    }
}

LRESULT DefMDIChildProcA(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcA(window, message, wParam, lParam);
}

HDC BeginPaint(HWND window, PAINTSTRUCT* paint) {
    if (liveWindow(window) == nullptr || paint == nullptr)
        return nullptr;
    *paint = PAINTSTRUCT{};
    // Cleared before any drawing, so an invalidateWindow call made while painting queues a fresh
    // WM_PAINT instead of being lost.
    if (window->needsPaint) {
        window->needsPaint = false;
        auto& paints = paintQueue();
        paints.erase(std::remove(paints.begin(), paints.end(), window), paints.end());
    }
    // The whole client area is reported each time; no smaller dirty region is tracked.
    RECT client;
    GetClientRect(window, &client);
    paint->rcPaint = client;
    paint->hdc = GetDC(window);
    return paint->hdc;
}

BOOL EndPaint(HWND window, const PAINTSTRUCT* paint) {
    // Expects the structure BeginPaint filled, to release the context obtained there. The paint
    // queue was already dealt with in BeginPaint.
    if (paint != nullptr)
        ReleaseDC(window, paint->hdc);
    return TRUE;
}

} // namespace platform
