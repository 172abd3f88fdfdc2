// The Qt widgets behind the windows of the window core, and the helpers the window
// services share among themselves. Internal to the window core's own files.
#pragma once

#include "platform/window_internal.h"

#include <QKeySequence>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>

#include <array>
#include <string>

namespace platform {

// A registered window class.
struct ClassRecord {
    std::string name;
    UINT style = 0;
    WNDPROC procedure = nullptr;
    HINSTANCE instance = nullptr;
    HICON icon = nullptr;
    HICON smallIcon = nullptr;
    HCURSOR cursor = nullptr;
    HBRUSH background = nullptr;
    std::string menuName;
};

// The class of that name, or null.
const ClassRecord* findClass(const char* name);

// The client area of a frame, an MDI child or a plain window: turns Qt's input into posted
// messages, shows the last presented picture and notices when Qt asks for a repaint.
class ClientWidget : public QWidget {
public:
    explicit ClientWidget(QWidget* parent = nullptr);
    // The next paint shows a new picture: it is no repaint that the window must hear of.
    void presentPending() { presenting = true; }

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    bool focusNextPrevChild(bool next) override;

private:
    bool presenting = false;
    std::array<bool, 3> pressedSinceRelease{}; // left, right, middle
};

// The frame: a QMainWindow whose central widget is the frame's ClientWidget.
class FrameWidget : public QMainWindow {
public:
    FrameWidget();

protected:
    void closeEvent(QCloseEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
};

// The MDI client. Its viewport is the MDI client's client area.
class MdiArea : public QMdiArea {
public:
    explicit MdiArea(QWidget* parent);

protected:
    bool viewportEvent(QEvent* event) override;
};

// An MDI child: caption and close box drawn by Qt, the view's ClientWidget inside.
class SubWindow : public QMdiSubWindow {
public:
    SubWindow();

protected:
    void closeEvent(QCloseEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
};

// A pop-up menu whose right button can be kept from choosing items.
class PopupMenu : public QMenu {
public:
    PopupMenu() = default;
    bool rightButtonChooses = true;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
};

// Frame border and caption of this window system, shared by AdjustWindowRectEx and the MDI
// children's frames so that a child's outer size gives the client size one expects.
constexpr int FrameBorder = 3;
constexpr int CaptionHeight = 19;
constexpr int ClientEdge = 2;
constexpr int MenuBarHeight = 20;

// The input of a Qt event in the program's terms.
WPARAM mouseKeyState(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers);
DWORD modifierState(Qt::KeyboardModifiers modifiers);
// The virtual key of a Qt key, 0 when the program has none for it.
WPARAM virtualKey(int qtKey);
// Routes a mouse event, whatever widget Qt gave it to, to the window under the pointer.
void routeMouse(QMouseEvent* event, UINT message);
// The button message of a press or a release of Qt's left, right or middle button, 0 for
// another button.
UINT buttonMessage(Qt::MouseButton button, bool release);
// Posts WM_MOUSEWHEEL for a vertical turn of the wheel to the client window under the
// pointer; nothing for a sideways turn or over no client area.
void routeWheel(QWheelEvent* event);
// Routes a move that reached a widget which does not post its own (a dialog, a control,
// a caption, the menu bar): to the window under the pointer, as routeMouse does, but with
// no cursor for a dialog or a control.
void routeOtherMove(QMouseEvent* event);
// Installs, once per application, the filter that hands routeOtherMove the moves Qt keeps
// from the program (see window.h: every move over a window of the program is posted).
void watchMouseMoves();
// Opens the first pop-up of the menu bar of the frame `widget` is in (F10); nothing
// without one.
void openMenuBar(QWidget* widget);
// Posts a key event to the window that owns `widget`.
void routeKey(QWidget* widget, QKeyEvent* event);
// Posts with an explicit keyboard state.
bool postWithState(HWND window, UINT message, WPARAM wParam, LPARAM lParam, DWORD keyState);

// The window that last had the pointer (where SetCursor shows the cursor).
HWND pointerWindow();
void setPointerWindow(HWND window);
// Applies the cursor SetCursor chose to the window's client.
void applyCurrentCursor(HWND window);

// Menus.
// The menu bar of a window, built for that window's QMainWindow; commands go to `owner`.
void attachMenuBar(HMENU menu, HWND owner, QMainWindow* frame);
// Shows `keys` beside the command items of `menu` and its pop-ups with that number.
void setMenuShortcut(HMENU menu, UINT command, const QKeySequence& keys);
// Rebuilds the MDI client's window list in its window menu.
void updateWindowList(HWND mdiClient);
QIcon iconImage(HICON icon);
const QCursor* cursorImage(HCURSOR cursor);
// A brush's colour as Qt's.
QColor brushColour(HBRUSH brush);

} // namespace platform
