// The widgets behind the windows and the routing of Qt's input to the program's messages.
#include "platform/window_widgets.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QProxyStyle>
#include <QWheelEvent>
#include <QWindow>

#include <algorithm>

namespace platform {

namespace {

HWND lastPointerWindow = nullptr;

LPARAM packPoint(QPoint point) {
    return MAKELPARAM(static_cast<WORD>(point.x()), static_cast<WORD>(point.y()));
}

// The widget under a screen point among the program's visible top-level windows. Qt's
// own lookup comes first; the fallback walks the windows of the table, which also works
// on platforms that cannot tell which window is on top.
QWidget* widgetUnder(QPoint global) {
    if (QWidget* found = QApplication::widgetAt(global))
        return found;
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (!top->isVisible() || !top->frameGeometry().contains(global) ||
            windowOfWidget(top) == nullptr)
            continue;
        QWidget* child = top->childAt(top->mapFromGlobal(global));
        return child != nullptr ? child : top;
    }
    return nullptr;
}

// The live window whose client area is `widget` or holds it, with that client widget.
HWND clientWindowOf(QWidget* widget, QWidget** client) {
    for (; widget != nullptr; widget = widget->parentWidget()) {
        const HWND window = windowOfWidget(widget);
        if (window == nullptr)
            return nullptr;
        if (window->client == widget) {
            *client = widget;
            return window;
        }
        if (window->outer == widget)
            return nullptr; // the window's frame or caption: not its client area
    }
    return nullptr;
}

// The widgets that post their own mouse messages: the client areas of the frame and the
// views, and the MDI client's viewport.
bool routesOwnMouse(const QWidget* widget) {
    if (dynamic_cast<const ClientWidget*>(widget) != nullptr)
        return true;
    const auto* area = qobject_cast<const QMdiArea*>(widget->parentWidget());
    return area != nullptr && area->viewport() == widget;
}

// A move over a part of a window that is not its client area: the views' captions and
// frames, the frame's menu bar.
void postNonClientMove(QWidget* under, QPoint global, DWORD keyState) {
    const HWND window = windowOfWidget(under);
    if (window == nullptr)
        return;
    WPARAM area = HTBORDER;
    for (const QWidget* widget = under; widget != nullptr && widget != window->outer;
         widget = widget->parentWidget())
        if (qobject_cast<const QMenuBar*>(widget) != nullptr)
            area = HTMENU;
    const QWidget* client = window->client.data();
    if (area == HTBORDER && window->kind == WindowKind::MdiChild && client != nullptr &&
        global.y() < client->mapToGlobal(QPoint(0, 0)).y())
        area = HTCAPTION;
    postWithState(window, WM_NCMOUSEMOVE, area, packPoint(global), keyState);
}

// Qt delivers a move without buttons only to widgets that track the mouse, and keeps it
// there: the dialogs, their controls, the captions and the menu bar would post nothing,
// and the main loop, whose redraw pass (and with it the perspective view's spin) follows
// each message, would not hear of the move. This filter sees every move once, when it
// reaches the program's Qt window, and posts it for the widgets that do not.
class MoveWatch : public QObject {
public:
    explicit MoveWatch(QObject* parent) : QObject(parent) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::MouseMove)
            return false;
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (watched->isWindowType()) {
            // A new move: the first widget Qt hands it to decides. An open pop-up menu
            // keeps its moves.
            pending = static_cast<QWindow*>(watched)->type() != Qt::Popup;
            timestamp = mouse->timestamp();
            return false;
        }
        if (!pending || !watched->isWidgetType() || mouse->timestamp() != timestamp)
            return false;
        pending = false; // a widget that ignores the move passes a copy to its parent
        if (!routesOwnMouse(static_cast<QWidget*>(watched)))
            routeOtherMove(mouse);
        return false;
    }

private:
    bool pending = false;
    quint64 timestamp = 0;
};

// The MDI children's frames: the caption and border sizes of this window system.
class SubWindowStyle : public QProxyStyle {
public:
    int pixelMetric(PixelMetric metric, const QStyleOption* option,
                    const QWidget* widget) const override {
        switch (metric) {
        case PM_MdiSubWindowFrameWidth:
            return FrameBorder;
        case PM_TitleBarHeight:
            // The caption and the frame's top border together, as AdjustWindowRectEx has
            // them.
            return FrameBorder + CaptionHeight;
        default:
            return QProxyStyle::pixelMetric(metric, option, widget);
        }
    }
};

QStyle* subWindowStyle() {
    static QPointer<QStyle> style;
    if (style == nullptr) {
        style = new SubWindowStyle();
        style->setParent(qApp); // goes with the application, not at static destruction
    }
    return style.data();
}

WPARAM sizeKind(const QWidget* outer) {
    if (outer == nullptr)
        return SIZE_RESTORED;
    if (outer->isMinimized())
        return SIZE_MINIMIZED;
    return outer->isMaximized() ? SIZE_MAXIMIZED : SIZE_RESTORED;
}

} // namespace

// ---- Input ----------------------------------------------------------------------------

WPARAM mouseKeyState(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers) {
    WPARAM state = modifierState(modifiers);
    if (buttons & Qt::LeftButton)
        state |= MK_LBUTTON;
    if (buttons & Qt::RightButton)
        state |= MK_RBUTTON;
    if (buttons & Qt::MiddleButton)
        state |= MK_MBUTTON;
    return state;
}

DWORD modifierState(Qt::KeyboardModifiers modifiers) {
    DWORD state = 0;
    if (modifiers & Qt::ShiftModifier)
        state |= MK_SHIFT;
    if (modifiers & Qt::ControlModifier)
        state |= MK_CONTROL;
    return state;
}

WPARAM virtualKey(int qtKey) {
    if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z)
        return static_cast<WPARAM>('A' + (qtKey - Qt::Key_A));
    if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9)
        return static_cast<WPARAM>('0' + (qtKey - Qt::Key_0));
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F12)
        return VK_F1 + static_cast<WPARAM>(qtKey - Qt::Key_F1);
    switch (qtKey) {
    case Qt::Key_Backspace:
        return VK_BACK;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        return VK_TAB;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return VK_RETURN;
    case Qt::Key_Shift:
        return VK_SHIFT;
    case Qt::Key_Control:
        return VK_CONTROL;
    case Qt::Key_Alt:
        return VK_MENU;
    case Qt::Key_Escape:
        return VK_ESCAPE;
    case Qt::Key_Space:
        return VK_SPACE;
    case Qt::Key_PageUp:
        return VK_PRIOR;
    case Qt::Key_PageDown:
        return VK_NEXT;
    case Qt::Key_End:
        return VK_END;
    case Qt::Key_Home:
        return VK_HOME;
    case Qt::Key_Left:
        return VK_LEFT;
    case Qt::Key_Up:
        return VK_UP;
    case Qt::Key_Right:
        return VK_RIGHT;
    case Qt::Key_Down:
        return VK_DOWN;
    case Qt::Key_Insert:
        return VK_INSERT;
    case Qt::Key_Delete:
        return VK_DELETE;
    default:
        return 0;
    }
}

void routeMouse(QMouseEvent* event, UINT message) {
    const QPoint global = event->globalPosition().toPoint();
    QWidget* client = nullptr;
    QWidget* under = widgetUnder(global);
    const HWND target = clientWindowOf(under, &client);
    const WPARAM state = mouseKeyState(event->buttons(), event->modifiers());
    if (target == nullptr) {
        // Over no client area: a caption, a frame, the menu bar, outside the program. A left
        // release still reaches the program's loop, for no window, to end what its press
        // began.
        if (message == WM_MOUSEMOVE)
            postNonClientMove(under, global, modifierState(event->modifiers()));
        else if (message == WM_LBUTTONUP)
            postWithState(nullptr, message, state, 0, modifierState(event->modifiers()));
        return;
    }
    setPointerWindow(target);
    if (message == WM_MOUSEMOVE)
        sendMessage(target, WM_SETCURSOR, reinterpret_cast<WPARAM>(target),
                    MAKELPARAM(HTCLIENT, static_cast<WORD>(WM_MOUSEMOVE)));
    postWithState(target, message, state, packPoint(client->mapFromGlobal(global)),
                  modifierState(event->modifiers()));
}

UINT buttonMessage(Qt::MouseButton button, bool release) {
    switch (button) {
    case Qt::LeftButton:
        return release ? WM_LBUTTONUP : WM_LBUTTONDOWN;
    case Qt::RightButton:
        return release ? WM_RBUTTONUP : WM_RBUTTONDOWN;
    case Qt::MiddleButton:
        return release ? WM_MBUTTONUP : WM_MBUTTONDOWN;
    default:
        return 0;
    }
}

void routeWheel(QWheelEvent* event) {
    const int turn = event->angleDelta().y();
    if (turn == 0)
        return;
    const QPoint global = event->globalPosition().toPoint();
    QWidget* client = nullptr;
    const HWND target = clientWindowOf(widgetUnder(global), &client);
    if (target == nullptr)
        return;
    // The turn in the high word as a signed 16-bit number, as the window system packs it.
    const auto delta = static_cast<short>(std::clamp(turn, -32768, 32767));
    const WPARAM state = mouseKeyState(event->buttons(), event->modifiers()) |
                         static_cast<WPARAM>(static_cast<WORD>(delta)) << 16;
    postWithState(target, WM_MOUSEWHEEL, state,
                  MAKELPARAM(static_cast<WORD>(global.x()), static_cast<WORD>(global.y())),
                  modifierState(event->modifiers()));
}

void routeOtherMove(QMouseEvent* event) {
    const QPoint global = event->globalPosition().toPoint();
    QWidget* client = nullptr;
    QWidget* under = widgetUnder(global);
    const HWND target = clientWindowOf(under, &client);
    if (target == nullptr || routesOwnMouse(client)) {
        routeMouse(event, WM_MOUSEMOVE);
        return;
    }
    // A dialog or a control: its procedure has no cursor to set (Qt shows the arrow).
    postWithState(target, WM_MOUSEMOVE, mouseKeyState(event->buttons(), event->modifiers()),
                  packPoint(client->mapFromGlobal(global)), modifierState(event->modifiers()));
}

void watchMouseMoves() {
    static QPointer<MoveWatch> watch;
    if (watch != nullptr || qApp == nullptr)
        return;
    watch = new MoveWatch(qApp); // goes with the application
    qApp->installEventFilter(watch);
}

void openMenuBar(QWidget* widget) {
    auto* frame = qobject_cast<QMainWindow*>(widget->window());
    QMenuBar* bar = frame != nullptr ? frame->findChild<QMenuBar*>() : nullptr;
    if (bar == nullptr || bar->actions().isEmpty())
        return;
    bar->setActiveAction(bar->actions().first());
}

void routeKey(QWidget* widget, QKeyEvent* event) {
    const HWND target = windowOfWidget(widget);
    const WPARAM key = virtualKey(event->key());
    if (target == nullptr || key == 0)
        return;
    const bool press = event->type() == QEvent::KeyPress;
    if (!press && event->isAutoRepeat())
        return;
    // Repeat count 1; bit 30: the key was already down (auto-repeat); bit 31: release.
    LPARAM flags = 1;
    if (event->isAutoRepeat())
        flags |= LPARAM{1} << 30;
    if (!press)
        flags |= LPARAM{3} << 30;
    postWithState(target, press ? WM_KEYDOWN : WM_KEYUP, key, flags,
                  modifierState(event->modifiers()));
}

HWND pointerWindow() {
    return liveWindow(lastPointerWindow);
}

void setPointerWindow(HWND window) {
    if (window != lastPointerWindow) {
        lastPointerWindow = window;
        applyCurrentCursor(window);
    }
}

// ---- ClientWidget ---------------------------------------------------------------------

ClientWidget::ClientWidget(QWidget* parent) : QWidget(parent) {
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    // Presents repaint only this widget: its parent's frame is not redrawn with it.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

bool ClientWidget::event(QEvent* event) {
    switch (event->type()) {
    case QEvent::ShortcutOverride: {
        // The window gets its keys (Ctrl+F4 and Ctrl+F6 included) before Qt's shortcuts;
        // Alt combinations stay with the menu bar.
        auto* key = static_cast<QKeyEvent*>(event);
        if (!(key->modifiers() & Qt::AltModifier) && virtualKey(key->key()) != 0) {
            event->accept();
            return true;
        }
        break;
    }
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
        auto* key = static_cast<QKeyEvent*>(event);
        // F10 alone opens the frame's menu bar, as the window system's default handling of
        // that key does; it reaches no window procedure.
        if (key->key() == Qt::Key_F10 && key->modifiers() == Qt::NoModifier) {
            if (event->type() == QEvent::KeyPress)
                openMenuBar(this);
            event->accept();
            return true;
        }
        // Tab included: it is a key of the window, not a move of the focus.
        routeKey(this, key);
        event->accept();
        return true;
    }
    default:
        break;
    }
    return QWidget::event(event);
}

bool ClientWidget::focusNextPrevChild(bool) {
    return false;
}

void ClientWidget::paintEvent(QPaintEvent*) {
    const HWND window = windowOfWidget(this);
    QPainter painter(this);
    painter.fillRect(rect(), window != nullptr ? brushColour(window->background) : Qt::gray);
    if (window == nullptr)
        return;
    if (!window->picture.isNull())
        painter.drawImage(window->pictureOffset, window->picture);
    // A repaint that no present asked for is one the window hears of as WM_PAINT.
    if (!presenting)
        invalidateWindow(window);
    presenting = false;
}

void ClientWidget::resizeEvent(QResizeEvent*) {
    const HWND window = windowOfWidget(this);
    if (window == nullptr || window->client != this)
        return;
    sendMessage(window, WM_SIZE, sizeKind(window->outer.data()),
                MAKELPARAM(static_cast<WORD>(width()), static_cast<WORD>(height())));
}

namespace {

// The pressedSinceRelease slot of a button that posts messages, -1 for another.
int buttonSlot(Qt::MouseButton button) {
    return button == Qt::LeftButton     ? 0
           : button == Qt::RightButton  ? 1
           : button == Qt::MiddleButton ? 2
                                        : -1;
}

} // namespace

void ClientWidget::mousePressEvent(QMouseEvent* event) {
    const int slot = buttonSlot(event->button());
    if (slot < 0)
        return;
    pressedSinceRelease[static_cast<std::size_t>(slot)] = true;
    routeMouse(event, buttonMessage(event->button(), false));
}

void ClientWidget::mouseReleaseEvent(QMouseEvent* event) {
    const int slot = buttonSlot(event->button());
    if (slot < 0)
        return;
    pressedSinceRelease[static_cast<std::size_t>(slot)] = false;
    routeMouse(event, buttonMessage(event->button(), true));
}

void ClientWidget::mouseDoubleClickEvent(QMouseEvent* event) {
    // The second press of a double click is a plain press; when Qt has already delivered
    // it as a press, the double click adds nothing.
    const int slot = buttonSlot(event->button());
    if (slot < 0)
        return;
    bool& pressed = pressedSinceRelease[static_cast<std::size_t>(slot)];
    if (pressed)
        return;
    pressed = true;
    routeMouse(event, buttonMessage(event->button(), false));
}

void ClientWidget::wheelEvent(QWheelEvent* event) {
    routeWheel(event);
    // Taken here: the MDI area around the window must not scroll with it.
    event->accept();
}

void ClientWidget::mouseMoveEvent(QMouseEvent* event) {
    routeMouse(event, WM_MOUSEMOVE);
}

// ---- FrameWidget ----------------------------------------------------------------------

FrameWidget::FrameWidget() {
    setAttribute(Qt::WA_DeleteOnClose, false);
    setFocusPolicy(Qt::NoFocus);
}

void FrameWidget::closeEvent(QCloseEvent* event) {
    // The close box asks; the window procedure decides (its default handling destroys).
    event->ignore();
    if (const HWND window = windowOfWidget(this))
        postMessage(window, WM_SYSCOMMAND, SC_CLOSE, 0);
}

void FrameWidget::moveEvent(QMoveEvent*) {
    const HWND window = windowOfWidget(this);
    if (window == nullptr || window->client == nullptr)
        return;
    sendMessage(window, WM_MOVE, 0, packPoint(window->client->mapToGlobal(QPoint(0, 0))));
}

// ---- MdiArea --------------------------------------------------------------------------

MdiArea::MdiArea(QWidget* parent) : QMdiArea(parent) {
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFocusPolicy(Qt::NoFocus);
    viewport()->setMouseTracking(true);
}

bool MdiArea::viewportEvent(QEvent* event) {
    switch (event->type()) {
    case QEvent::MouseMove:
        routeMouse(static_cast<QMouseEvent*>(event), WM_MOUSEMOVE);
        break;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseButtonRelease: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        const UINT message =
            buttonMessage(mouse->button(), event->type() == QEvent::MouseButtonRelease);
        if (message != 0)
            routeMouse(mouse, message);
        break;
    }
    default:
        break;
    }
    return QMdiArea::viewportEvent(event);
}

// ---- SubWindow ------------------------------------------------------------------------

SubWindow::SubWindow() {
    setStyle(subWindowStyle());
    setAttribute(Qt::WA_DeleteOnClose, false);
}

void SubWindow::closeEvent(QCloseEvent* event) {
    event->ignore();
    if (const HWND window = windowOfWidget(this))
        postMessage(window, WM_SYSCOMMAND, SC_CLOSE, 0);
}

void SubWindow::moveEvent(QMoveEvent* event) {
    QMdiSubWindow::moveEvent(event);
    const HWND window = windowOfWidget(this);
    if (window == nullptr || window->client == nullptr || parentWidget() == nullptr)
        return;
    // The client area's position in the MDI client.
    sendMessage(window, WM_MOVE, 0, packPoint(window->client->mapTo(parentWidget(), QPoint(0, 0))));
}

void SubWindow::paintEvent(QPaintEvent* event) {
    if (const HWND window = windowOfWidget(this))
        sendMessage(window, WM_NCPAINT, 1, 0);
    QMdiSubWindow::paintEvent(event);
}

// ---- PopupMenu ------------------------------------------------------------------------

void PopupMenu::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::RightButton && !rightButtonChooses &&
        rect().contains(event->position().toPoint())) {
        event->accept();
        return;
    }
    QMenu::mousePressEvent(event);
}

void PopupMenu::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::RightButton && !rightButtonChooses &&
        rect().contains(event->position().toPoint())) {
        event->accept();
        return;
    }
    QMenu::mouseReleaseEvent(event);
}

} // namespace platform
