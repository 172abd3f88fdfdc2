// Creating, showing, moving and measuring windows: the frame, its MDI client and the MDI
// children, and the desktop.
#include "platform/ddraw.h"
#include "platform/window_widgets.h"

#include <QGuiApplication>
#include <QKeySequence>
#include <QMenuBar>
#include <QScreen>

#include <algorithm>

namespace platform {

namespace {

// The geometry is in Qt's device-independent pixels. Without a screen the rectangle is empty, so
// the sizes taken from it come out as 0.
QRect screenGeometry() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen != nullptr ? screen->geometry() : QRect(0, 0, 0, 0);
}

LRESULT desktopProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcA(window, message, wParam, lParam);
}

LRESULT mdiClientProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcA(window, message, wParam, lParam);
}

// The Qt window flags of a caption with the boxes that the style asks for.
Qt::WindowFlags captionFlags(DWORD style) {
    // CustomizeWindowHint switches off Qt's own choice of title bar hints, so that just the boxes
    // added below appear.
    Qt::WindowFlags flags = Qt::CustomizeWindowHint;
    // WS_CAPTION is two bits, WS_BORDER and WS_DLGFRAME together; a plain test for non-zero would
    // take a window with a mere border for one with a caption.
    if ((style & WS_CAPTION) == WS_CAPTION)
        flags |= Qt::WindowTitleHint;
    if (style & WS_SYSMENU)
        flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    if (style & WS_MINIMIZEBOX)
        flags |= Qt::WindowMinimizeButtonHint;
    if (style & WS_MAXIMIZEBOX)
        flags |= Qt::WindowMaximizeButtonHint;
    return flags;
}

QString text(const char* utf8) {
    return QString::fromUtf8(utf8 != nullptr ? utf8 : "");
}

// Builds the Qt pair first, then the window record over it, and shows the frame last. Qt holds
// back the move and resize events of a hidden widget until it is shown, so the record is filled in
// before those events turn into WM_MOVE and WM_SIZE.
HWND createTopLevel(const ClassRecord& windowClass, DWORD exStyle, const char* name, DWORD style,
                    int x, int y, int width, int height, HINSTANCE instance) {
    auto* frame = new FrameWidget();
    auto* client = new ClientWidget();
    // The frame takes ownership of the client widget here.
    frame->setCentralWidget(client);
    // Three cases: no caption gives a frameless window, the full WS_OVERLAPPEDWINDOW set keeps
    // Qt's default flags, and anything between gets just its own boxes. WS_CAPTION with
    // WS_SYSMENU, for example, has a title and a close button but no minimise button.
    if ((style & WS_CAPTION) != WS_CAPTION)
        frame->setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    else if ((style & WS_OVERLAPPEDWINDOW) != WS_OVERLAPPEDWINDOW)
        frame->setWindowFlags(Qt::Window | captionFlags(style));
    frame->setWindowTitle(text(name));
    if (windowClass.icon != nullptr)
        frame->setWindowIcon(iconImage(windowClass.icon));
    const HWND window =
        newWindow(WindowKind::TopLevel, windowClass.procedure, nullptr, frame, client);
    window->className = windowClass.name;
    window->instance = instance;
    window->style = style;
    window->exStyle = exStyle;
    window->title = name != nullptr ? name : "";
    window->classCursor = windowClass.cursor;
    window->background = windowClass.background;
    if (!windowClass.menuName.empty()) {
        window->menu = LoadMenuA(instance, windowClass.menuName.c_str());
        if (window->menu != nullptr)
            attachMenuBar(window->menu, window, frame);
    }
    // Qt's move places the corner of the window manager's frame, while resize sets the size
    // without that frame. ShowWindow keeps and restores the same pair in normalPlace.
    frame->move(x, y);
    frame->resize(std::max(width, 1), std::max(height, 1));
    client->setFocus();
    if (style & WS_VISIBLE)
        frame->show();
    return window;
}

// The MDI area becomes a Qt child of the frame's client widget, so x and y count from that client
// area and the area is destroyed with it. A parent that is not a top-level window is refused.
HWND createMdiClient(HWND frame, DWORD style, int x, int y, int width, int height, int id,
                     HINSTANCE instance, const CLIENTCREATESTRUCT* create) {
    QWidget* frameClient = clientWidget(frame);
    if (frameClient == nullptr || frame->kind != WindowKind::TopLevel)
        return nullptr;
    auto* area = new MdiArea(frameClient);
    area->setGeometry(x, y, std::max(width, 0), std::max(height, 0));
    // Without this option, activating another child while one is maximised would maximise that one
    // too.
    area->setOption(QMdiArea::DontMaximizeSubWindowOnActivation);
    // The viewport, not the area itself, is registered as the client: Qt parents the sub-windows
    // to it, and clientWindowOf finds the mouse target by comparing with this widget.
    const HWND window =
        newWindow(WindowKind::MdiClient, mdiClientProcedure, frame, area, area->viewport());
    window->className = "MDICLIENT";
    window->instance = instance;
    window->style = style;
    window->id = id;
    window->classCursor = LoadCursorA(nullptr, IDC_ARROW);
    if (create != nullptr) {
        window->windowMenu = create->hWindowMenu;
        window->firstChildId = create->idFirstChild;
    }
    // A view hears when its MDI child becomes active or inactive.
    QObject::connect(
        area, &QMdiArea::subWindowActivated, area,
        [window, previous = HWND{nullptr}](QMdiSubWindow* sub) mutable {
            // Qt reports a null sub-window when none is active any more.
            const HWND now = sub != nullptr ? windowOfWidget(sub) : nullptr;
            // Qt may report the same window again; the views hear of real changes only.
            if (now == previous)
                return;
            const HWND before = previous;
            // Stored before any message goes out: a procedure that changes the active child while
            // handling WM_ACTIVATE re-enters this handler, which must then compare with the new
            // state.
            previous = now;
            // Going from A to B, A first gets WA_INACTIVE with B in lParam, then B gets the focus
            // and WA_ACTIVE with A. Each handle is checked just before its use, because a window
            // may have been destroyed since the last activation or by the procedure just called.
            if (liveWindow(before) != nullptr)
                sendMessage(before, WM_ACTIVATE, WA_INACTIVE, reinterpret_cast<LPARAM>(now));
            if (liveWindow(now) != nullptr) {
                if (QWidget* client = clientWidget(now))
                    client->setFocus();
                sendMessage(now, WM_ACTIVATE, WA_ACTIVE, reinterpret_cast<LPARAM>(before));
            } else if (QWidget* frameArea = clientWidget(window->parent)) {
                frameArea->setFocus(); // no view: the keys go to the frame
            }
            // The messages above may have destroyed the MDI client itself.
            if (liveWindow(window) != nullptr)
                updateWindowList(window);
        });
    if (style & WS_VISIBLE)
        area->show();
    return window;
}

} // namespace

// The class name decides: "MDICLIENT" makes the MDI client inside a live parent, a registered
// class makes a top-level window. For the latter the parent, menu and param arguments have no
// effect, since the menu comes from the class.
HWND CreateWindowExA(DWORD exStyle, const char* className, const char* windowName, DWORD style,
                     int x, int y, int width, int height, HWND parent, HMENU menu,
                     HINSTANCE instance, void* param) {
    if (className == nullptr)
        return nullptr;
    if (std::string_view(className) == "MDICLIENT") {
        if (liveWindow(parent) == nullptr)
            return nullptr;
        // For a child window the menu argument carries the window's id, not a menu; param is the
        // CLIENTCREATESTRUCT with the window menu and the first child id, and may be null.
        return createMdiClient(parent, style, x, y, width, height,
                               static_cast<int>(reinterpret_cast<std::uintptr_t>(menu)), instance,
                               static_cast<const CLIENTCREATESTRUCT*>(param));
    }
    const ClassRecord* windowClass = findClass(className);
    if (windowClass == nullptr || (style & WS_CHILD))
        return nullptr; // the program makes its child windows through the MDI client
    return createTopLevel(*windowClass, exStyle, windowName, style, x, y, width, height, instance);
}

// Creates a view in the MDI client: the widgets and the record first, then the hand-over to Qt's
// area, then size, place and activation.
HWND CreateMDIWindowA(const char* className, const char* windowName, DWORD style, int x, int y,
                      int width, int height, HWND mdiClient, HINSTANCE instance, LPARAM) {
    const ClassRecord* windowClass = findClass(className);
    if (windowClass == nullptr || liveWindow(mdiClient) == nullptr ||
        mdiClient->kind != WindowKind::MdiClient)
        return nullptr;
    // The cast relies on the kind test above: createMdiClient gives such a window an MdiArea as
    // its outer widget.
    auto* area = static_cast<MdiArea*>(mdiClient->outer.data());
    auto* sub = new SubWindow();
    auto* client = new ClientWidget();
    sub->setWidget(client);
    Qt::WindowFlags flags = Qt::SubWindow | captionFlags(style);
    // Without a sizing frame its window menu offers no "Size" either.
    if (!(style & WS_THICKFRAME))
        flags |= Qt::MSWindowsFixedSizeDialogHint;
    sub->setWindowFlags(flags);
    sub->setWindowTitle(text(windowName));
    if (windowClass->smallIcon != nullptr || windowClass->icon != nullptr)
        sub->setWindowIcon(iconImage(windowClass->smallIcon != nullptr ? windowClass->smallIcon
                                                                       : windowClass->icon));
    const HWND window =
        newWindow(WindowKind::MdiChild, windowClass->procedure, mdiClient, sub, client);
    window->className = windowClass->name;
    window->instance = instance;
    window->style = style;
    window->exStyle = WS_EX_MDICHILD;
    window->title = windowName != nullptr ? windowName : "";
    window->classCursor = windowClass->cursor;
    window->background = windowClass->background;
    mdiClient->mdiChildren.push_back(window);
    // This makes the area's viewport the parent of the sub-window. It has to precede the move
    // below, whose x and y are in the MDI client's coordinates.
    area->addSubWindow(sub);
    // Without a sizing frame the user cannot resize the child; MoveWindow still can.
    if (style & WS_THICKFRAME)
        sub->resize(width, height);
    else
        sub->setFixedSize(width, height);
    sub->move(x, y);
    if (style & WS_VISIBLE) {
        sub->show();
        // Activation comes back through the subWindowActivated handler of createMdiClient, which
        // gives the view the focus and sends WM_ACTIVATE.
        area->setActiveSubWindow(sub);
    }
    // Called here as well as from the activation handler, because a child created without
    // WS_VISIBLE is not activated above.
    updateWindowList(mdiClient);
    return window;
}

// The result tells whether the window was visible before the call, not whether the call succeeded;
// it is FALSE too when there is no outer widget.
BOOL ShowWindow(HWND window, int command) {
    QWidget* outer = outerWidget(window);
    if (outer == nullptr)
        return FALSE;
    const BOOL wasVisible = outer->isVisible() ? TRUE : FALSE;
    switch (command) {
    case SW_HIDE:
        outer->hide();
        break;
    case SW_SHOWMAXIMIZED:
        if (outer->isWindow() && outer->screen() != nullptr) {
            // Covering the screen below also becomes what Qt (and a window manager)
            // would restore: the place and size to restore are kept here instead.
            if (!outer->isMaximized() && !outer->isMinimized())
                window->normalPlace = QRect(outer->frameGeometry().topLeft(), outer->size());
            // Where no window manager maximises the window (a bare X server), it still
            // covers the screen; where one does, the maximised state takes over.
            outer->setGeometry(outer->screen()->availableGeometry());
        }
        outer->showMaximized();
        break;
    case SW_SHOWMINIMIZED:
    case SW_MINIMIZE:
        outer->showMinimized();
        break;
    case SW_SHOWNORMAL:
    case SW_RESTORE: {
        // Read before showNormal, which clears the maximised state.
        const bool wasMaximised = outer->isMaximized();
        outer->showNormal();
        // A window at (100, 80) of 800 by 600 was stretched over the screen by SW_SHOWMAXIMIZED,
        // so showNormal alone could leave it that large; normalPlace still holds (100, 80, 800,
        // 600) and puts it back.
        if (wasMaximised && outer->isWindow() && window->normalPlace.isValid()) {
            // As the window was created: its frame's top-left corner, its own size.
            outer->move(window->normalPlace.topLeft());
            outer->resize(window->normalPlace.size());
        }
        break;
    }
    default:
        outer->show();
        break;
    }
    // This is where SW_SHOWMINIMIZED and SW_MINIMIZE differ: the first also makes the child the
    // active one, the second does not.
    if (window->kind == WindowKind::MdiChild && command != SW_HIDE && command != SW_MINIMIZE)
        if (auto* area = qobject_cast<QMdiArea*>(window->parent->outer.data()))
            area->setActiveSubWindow(static_cast<QMdiSubWindow*>(outer));
    return wasVisible;
}

// Sends WM_PAINT straight to the procedure instead of waiting for the message loop, and only when
// a repaint is due. The result is TRUE for a live window even if nothing had to be painted.
BOOL UpdateWindow(HWND window) {
    if (liveWindow(window) == nullptr)
        return FALSE;
    if (window->needsPaint)
        sendMessage(window, WM_PAINT, 0, 0);
    return TRUE;
}

// Width and height are outer sizes, frame included. Negative sizes count as 0, and the repaint
// argument is ignored.
BOOL MoveWindow(HWND window, int x, int y, int width, int height, BOOL) {
    QWidget* outer = outerWidget(window);
    if (outer == nullptr)
        return FALSE;
    width = std::max(width, 0);
    height = std::max(height, 0);
    // Such a child has equal minimum and maximum sizes from CreateMDIWindowA; unless they change
    // first, setGeometry would be held to the old size.
    if (window->kind == WindowKind::MdiChild && !(window->style & WS_THICKFRAME))
        outer->setFixedSize(width, height);
    // With a window manager frame that adds 6 by 28, a request for 806 by 628 gives the widget 800
    // by 600. The result is kept at 1 by 1 or more.
    if (outer->isWindow()) {
        // Qt sizes a top-level window without the window manager's frame.
        const QSize frame = outer->frameGeometry().size() - outer->size();
        outer->move(x, y);
        outer->resize(std::max(width - frame.width(), 1), std::max(height - frame.height(), 1));
    } else {
        outer->setGeometry(x, y, width, height);
    }
    return TRUE;
}

BOOL GetClientRect(HWND window, RECT* rect) {
    if (liveWindow(window) == nullptr || rect == nullptr)
        return FALSE;
    // The desktop has no widgets, so it is answered from the screen before the client is looked
    // at.
    if (window->kind == WindowKind::Desktop) {
        const QRect screen = screenGeometry();
        *rect = RECT{0, 0, screen.width(), screen.height()};
        return TRUE;
    }
    const QWidget* client = window->client.data();
    if (client == nullptr)
        return FALSE;
    *rect = RECT{0, 0, client->width(), client->height()};
    return TRUE;
}

BOOL ScreenToClient(HWND window, POINT* point) {
    if (liveWindow(window) == nullptr || point == nullptr)
        return FALSE;
    // The desktop's client coordinates are the screen's, so the point stays as it is.
    if (window->kind == WindowKind::Desktop)
        return TRUE;
    const QWidget* client = window->client.data();
    if (client == nullptr)
        return FALSE;
    const QPoint local = client->mapFromGlobal(QPoint(point->x, point->y));
    *point = POINT{local.x(), local.y()};
    return TRUE;
}

BOOL ClientToScreen(HWND window, POINT* point) {
    if (liveWindow(window) == nullptr || point == nullptr)
        return FALSE;
    if (window->kind == WindowKind::Desktop)
        return TRUE;
    const QWidget* client = window->client.data();
    if (client == nullptr)
        return FALSE;
    const QPoint global = client->mapToGlobal(QPoint(point->x, point->y));
    *point = POINT{global.x(), global.y()};
    return TRUE;
}

BOOL GetWindowRect(HWND window, RECT* rect) {
    if (liveWindow(window) == nullptr || rect == nullptr)
        return FALSE;
    if (window->kind == WindowKind::Desktop)
        return GetClientRect(window, rect);
    const QWidget* outer = window->outer != nullptr ? window->outer.data() : window->client.data();
    if (outer == nullptr)
        return FALSE;
    QRect area = outer->frameGeometry();
    // The position of a widget inside another is relative to its parent. A child at (10, 20) in a
    // viewport whose corner is at (300, 200) on the screen starts at (310, 220). The right and
    // bottom edges below are exclusive, as RECT has them: left 310 and width 400 give 710, where
    // QRect::right() would give 709.
    if (!outer->isWindow())
        area = QRect(outer->parentWidget()->mapToGlobal(outer->pos()), outer->size());
    *rect = RECT{area.left(), area.top(), area.left() + area.width(), area.top() + area.height()};
    return TRUE;
}

BOOL GetWindowPlacement(HWND window, WINDOWPLACEMENT* placement) {
    const QWidget* outer = outerWidget(window);
    if (outer == nullptr || placement == nullptr || window->kind != WindowKind::TopLevel)
        return FALSE;
    placement->showCmd = outer->isMaximized()   ? SW_SHOWMAXIMIZED
                         : outer->isMinimized() ? SW_SHOWMINIMIZED
                                                : SW_SHOWNORMAL;
    // Corner of the frame with the size of the widget alone, the same convention as normalPlace.
    // While the window is maximised or minimised the stored place is used, if there is one.
    QRect normal(outer->frameGeometry().topLeft(), outer->size());
    if (placement->showCmd != SW_SHOWNORMAL && window->normalPlace.isValid())
        normal = window->normalPlace;
    placement->rcNormalPosition = RECT{normal.left(), normal.top(), normal.left() + normal.width(),
                                       normal.top() + normal.height()};
    return TRUE;
}

BOOL IsIconic(HWND window) {
    const QWidget* outer = outerWidget(window);
    return outer != nullptr && outer->isMinimized() ? TRUE : FALSE;
}

int GetSystemMetrics(int index) {
    const QRect screen = screenGeometry();
    switch (index) {
    case SM_CXSCREEN:
        return screen.width();
    case SM_CYSCREEN:
        return screen.height();
    default:
        return 0;
    }
}

// Grows a client rectangle to the outer one. A client of (0, 0, 640, 480) with WS_OVERLAPPEDWINDOW
// and a menu has a border of 3 and a top of 3 + 19 + 20 = 42, which gives (-3, -42, 643, 483). The
// sums must stay in step with SubWindowStyle, which draws the children's frames from the same
// constants.
BOOL AdjustWindowRectEx(RECT* rect, DWORD style, BOOL hasMenu, DWORD exStyle) {
    if (rect == nullptr)
        return FALSE;
    int border = 0;
    if (style & (WS_BORDER | WS_DLGFRAME | WS_THICKFRAME))
        border = FrameBorder;
    if (exStyle & WS_EX_CLIENTEDGE)
        border += ClientEdge;
    int top = border;
    if ((style & WS_CAPTION) == WS_CAPTION)
        top += CaptionHeight;
    if (hasMenu)
        top += MenuBarHeight;
    rect->left -= border;
    rect->right += border;
    rect->top -= top;
    rect->bottom += border;
    return TRUE;
}

// Made on the first call and kept for later ones. It has neither an outer nor a client widget, so
// functions that measure windows must treat its kind separately.
HWND GetDesktopWindow() {
    static HWND desktop = nullptr;
    if (desktop == nullptr) {
        desktop = newWindow(WindowKind::Desktop, desktopProcedure, nullptr, nullptr, nullptr);
        desktop->className = "#DESKTOP";
    }
    return desktop;
}

HWND activeMdiChild(HWND mdiClient) {
    if (liveWindow(mdiClient) == nullptr || mdiClient->kind != WindowKind::MdiClient)
        return nullptr;
    auto* area = qobject_cast<QMdiArea*>(mdiClient->outer.data());
    QMdiSubWindow* sub = area != nullptr ? area->activeSubWindow() : nullptr;
    return sub != nullptr ? windowOfWidget(sub) : nullptr;
}

namespace {

// Ctrl+F4, and the keys with which this desktop closes a document window (Ctrl+W), which
// the children's window menu shows beside its close entry.
bool isCloseKey(const MSG& message) {
    // The caller has already made sure that Ctrl is held.
    if (message.wParam == VK_F4)
        return true;
    // Shift and Ctrl must match the binding exactly: Ctrl+W closes, but with Shift held as well
    // the two states differ and that binding does not apply.
    const DWORD held = message.keyState & (MK_SHIFT | MK_CONTROL);
    for (const QKeySequence& binding : QKeySequence::keyBindings(QKeySequence::Close)) {
        // A binding of several strokes cannot be matched by a single message.
        if (binding.count() != 1)
            continue;
        const QKeyCombination key = binding[0];
        if (key.keyboardModifiers() & (Qt::AltModifier | Qt::MetaModifier))
            continue; // the message does not say whether these were held
        if (virtualKey(key.key()) == message.wParam &&
            modifierState(key.keyboardModifiers()) == held)
            return true;
    }
    return false;
}

} // namespace

// TRUE means that the key has been used up here. The modifiers are read from the message, as they
// were when it was posted, not from the keyboard's present state.
BOOL TranslateMDISysAccel(HWND mdiClient, MSG* message) {
    if (message == nullptr || message->message != WM_KEYDOWN || !(message->keyState & MK_CONTROL))
        return FALSE;
    const HWND active = activeMdiChild(mdiClient);
    if (active == nullptr)
        return FALSE;
    if (isCloseKey(*message)) {
        // The same request that the close box posts in SubWindow::closeEvent, but sent at once;
        // the view's procedure decides what becomes of it.
        sendMessage(active, WM_SYSCOMMAND, SC_CLOSE, 0);
        return TRUE;
    }
    if (message->wParam == VK_F6) {
        // A non-null active child proves that the handle is a live MDI client with a QMdiArea
        // behind it, so the cast needs no further test.
        static_cast<QMdiArea*>(mdiClient->outer.data())->activateNextSubWindow();
        return TRUE;
    }
    return FALSE;
}

// ---- Device contexts and stock objects ------------------------------------------------

HDC GetDC(HWND window) {
    // A null window stands for the whole screen and gets the desktop's context; a handle that is
    // no longer live gets none.
    if (window != nullptr && liveWindow(window) == nullptr)
        return nullptr;
    // Each call allocates a new context, which the caller gives back through ReleaseDC.
    auto* context = new DeviceContextObject();
    context->window = window != nullptr ? window : GetDesktopWindow();
    return context;
}

int GetDeviceCaps(HDC dc, int index) {
    if (dc == nullptr || index != BITSPIXEL)
        return 0;
    return displayBitsPerPixel();
}

// Deletes the context, so the handle must not be used afterwards. A null one does nothing.
int ReleaseDC(HWND, HDC dc) {
    delete dc;
    return 1;
}

HGDIOBJ GetStockObject(int index) {
    // The index selects the entry directly, so the order must follow the constants from
    // WHITE_BRUSH to BLACK_BRUSH. The brushes are static and shared by all callers, who must not
    // delete them.
    static BrushObject stock[] = {
        {0x00FFFFFF}, {0x00C0C0C0}, {0x00808080}, {0x00404040}, {0x00000000}};
    if (index < WHITE_BRUSH || index > BLACK_BRUSH)
        return nullptr;
    return &stock[index];
}

// Red is in the lowest byte, blue in the third: 0x000000FF becomes QColor(255, 0, 0). A null brush
// counts as white, which is also what ClientWidget fills with when the window has no background
// brush.
QColor brushColour(HBRUSH brush) {
    if (brush == nullptr)
        return QColor(Qt::white);
    const DWORD colour = brush->colour;
    return QColor(static_cast<int>(colour & 0xFF), static_cast<int>((colour >> 8) & 0xFF),
                  static_cast<int>((colour >> 16) & 0xFF));
}

} // namespace platform
