/*
 * Runs dialogs described by templates, with Qt widgets for the looks and window messages for the
 * behaviour. Creating a dialog builds its widget and controls, ties each to a window handle whose
 * `extra` holds its state, then sends WM_INITDIALOG to the caller's procedure. Clicks, scroll
 * actions, the close box and the Tab, Enter and Escape keys come back as messages, which the modal
 * loop here, or the program's own loop for modeless dialogs, passes through IsDialogMessageA.
 * Since a procedure may end or destroy its dialog during a message, state is looked up again from
 * the handle afterwards.
 */
#include "platform/dialog.h"

#include "platform/brush.h"
#include "platform/dialog_template.h"
#include "platform/window_internal.h"
#include "platform/window_widgets.h"

#include <QCloseEvent>
#include <QDialog>
#include <QEvent>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>

#include <algorithm>
#include <cassert>
#include <cstring>
#include <limits>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace platform {
namespace {

// ---- Templates --------------------------------------------------------------------------

std::map<std::string, const DialogTemplate*>& templateTable() {
    static std::map<std::string, const DialogTemplate*> table;
    return table;
}

// ---- Per-window state -------------------------------------------------------------------

enum class ControlKind { Static, Button, Edit, ScrollBar };

// Owned by the control's window object through `extra` and freed by controlProcedure on
// WM_DESTROY.
struct ControlState {
    ControlKind kind = ControlKind::Static;
    bool tabStop = false;
    bool defaultButton = false;
    // Scroll bars: what the procedures set, in the system's terms.
    int minimum = 0;
    // The maximum counts the page, as SCROLLINFO does: the furthest position that can be reached
    // is maximum - (page - 1), worked out in SetScrollInfo and applyScrollState.
    int maximum = 0;
    UINT page = 0;
    int position = 0;
    // Set while the bar is being changed from here, so Qt's signals are not taken for the
    // user's requests.
    bool updating = false;
};

struct Fill {
    QRect area;
    QColor colour;
};

// `ended` and `result` carry the outcome of EndDialog to the loop in DialogBoxParamA, which reads
// them between messages. A modeless dialog does not use them, as EndDialog destroys it directly.
struct DialogState {
    DLGPROC procedure = nullptr;
    bool modal = false;
    bool ended = false;
    INT_PTR result = 0;
    std::vector<Fill> fills; // painted through the device context, newest last
};

// `extra` has no type of its own, so the window's kind must be checked before the cast. The result
// is null for a handle that is no longer live, and also while a dialog is being created and its
// state is not yet attached. controlState works the same way for controls.
DialogState* dialogState(HWND window) {
    WindowObject* object = liveWindow(window);
    if (object == nullptr || object->kind != WindowKind::Dialog)
        return nullptr;
    return static_cast<DialogState*>(object->extra);
}

ControlState* controlState(HWND window) {
    WindowObject* object = liveWindow(window);
    if (object == nullptr || object->kind != WindowKind::Control)
        return nullptr;
    return static_cast<ControlState*>(object->extra);
}

// The dialog that `window` is or belongs to, or none.
HWND owningDialog(HWND window) {
    WindowObject* object = liveWindow(window);
    if (object == nullptr)
        return nullptr;
    if (object->kind == WindowKind::Dialog)
        return window;
    if (object->kind == WindowKind::Control && dialogState(object->parent) != nullptr)
        return object->parent;
    return nullptr;
}

// ---- Keyboard ---------------------------------------------------------------------------

// The keys a dialog takes for itself go to the queue as WM_KEYDOWN of the window that has
// them, so that IsDialogMessageA decides (or, for a dialog that takes no part, nothing
// happens): Qt's own handling of Tab, Enter and Escape never runs in a dialog.
WPARAM dialogKey(const QKeyEvent* key) {
    // With Ctrl, Alt or Meta held the key is left to Qt. Shift is let through, because Shift+Tab
    // moves the focus backwards.
    if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return 0;
    const WPARAM virtualCode = virtualKey(key->key());
    return virtualCode == VK_TAB || virtualCode == VK_RETURN || virtualCode == VK_ESCAPE
               ? virtualCode
               : 0;
}

// One shared object filters the events of the dialogs and their controls. It holds no state, so a
// single instance can serve several dialogs at once.
class KeyRouter : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override {
        const QEvent::Type type = event->type();
        if (type == QEvent::KeyPress || type == QEvent::ShortcutOverride) {
            const auto* key = static_cast<QKeyEvent*>(event);
            const WPARAM vk = dialogKey(key);
            if (vk == 0)
                return false;
            // Qt asks with ShortcutOverride before it looks for a shortcut. Accepting it makes the
            // key arrive as a normal KeyPress, which is the event that gets posted below; posting
            // here as well would deliver the key twice.
            if (type == QEvent::ShortcutOverride) {
                event->accept(); // no shortcut takes these keys from the dialog
                return false;
            }
            HWND target = windowOfWidget(static_cast<QWidget*>(watched));
            if (target != nullptr)
                postMessage(target, WM_KEYDOWN, vk, 0);
            // The key is swallowed even when the widget has no window, so that Qt does not act on
            // it.
            return true;
        }
        // The filter sees the release before the scroll bar does, so the slider still counts as
        // held down and its last dragged position can be read. The event then goes on to the bar.
        if (type == QEvent::MouseButtonRelease)
            scrollBarReleased(static_cast<QWidget*>(watched));
        return false;
    }

private:
    static void scrollBarReleased(QWidget* widget);
};

KeyRouter& keyRouter() {
    static KeyRouter router;
    return router;
}

// ---- Widgets ----------------------------------------------------------------------------

class DialogWidget : public QDialog {
public:
    explicit DialogWidget(QWidget* parent, Qt::WindowFlags flags) : QDialog(parent, flags) {}

protected:
    // Ignoring the event first keeps Qt from hiding the dialog by itself. The WM_CLOSE then
    // reaches dialogProcedure, which turns it into a press of Cancel if the procedure returns 0.
    void closeEvent(QCloseEvent* event) override {
        // The close box asks the procedure; only it decides whether the dialog goes.
        event->ignore();
        HWND self = windowOfWidget(this);
        if (self == nullptr)
            return;
        // A modal dialog's loop waits for a message: the close reaches the procedure
        // through the queue, as a click would, so that the loop sees at once what came of
        // it (a dialog destroyed behind its back would otherwise keep the loop waiting).
        if (isModal())
            postMessage(self, WM_CLOSE, 0, 0);
        else
            sendMessage(self, WM_CLOSE, 0, 0);
    }

    void keyPressEvent(QKeyEvent* event) override {
        // Keys that reach the dialog itself are routed by the KeyRouter; nothing else here
        // (QDialog would close on Escape).
        event->accept();
    }

    // The fills are kept and painted again at each repaint, after the normal background and in the
    // order they were made, so that a newer one covers an older one. The controls are child
    // widgets and appear on top of them.
    void paintEvent(QPaintEvent* event) override {
        QDialog::paintEvent(event);
        DialogState* state = dialogState(windowOfWidget(this));
        if (state == nullptr || state->fills.empty())
            return;
        QPainter painter(this);
        for (const Fill& fill : state->fills)
            painter.fillRect(fill.area, fill.colour);
    }
};

// Packs the request into the low word and the thumb position into the high word, so positions must
// fit in 16 bits. The message is sent, not posted: the procedure has already answered when this
// returns.
void sendScroll(QScrollBar* bar, int request, int thumb) {
    HWND control = windowOfWidget(bar);
    HWND dialog = owningDialog(control);
    if (dialog == nullptr)
        return;
    sendMessage(dialog, WM_HSCROLL,
                MAKEWPARAM(static_cast<WORD>(request), static_cast<WORD>(thumb)),
                reinterpret_cast<LPARAM>(control));
}

void KeyRouter::scrollBarReleased(QWidget* widget) {
    auto* bar = qobject_cast<QScrollBar*>(widget);
    ControlState* state = bar ? controlState(windowOfWidget(bar)) : nullptr;
    if (state == nullptr)
        return;
    // Only a real drag reports a final thumb position; a click on an arrow or on the track goes
    // straight to SB_ENDSCROLL.
    if (bar->isSliderDown())
        sendScroll(bar, SB_THUMBPOSITION, bar->sliderPosition());
    sendScroll(bar, SB_ENDSCROLL, 0);
}

// Maps Qt's slider actions to scroll requests. The result is -1 for an action with no request,
// which scrollBarAction then drops.
int scrollRequest(int action) {
    switch (action) {
    case QAbstractSlider::SliderSingleStepSub:
        return SB_LINELEFT;
    case QAbstractSlider::SliderSingleStepAdd:
        return SB_LINERIGHT;
    case QAbstractSlider::SliderPageStepSub:
        return SB_PAGELEFT;
    case QAbstractSlider::SliderPageStepAdd:
        return SB_PAGERIGHT;
    case QAbstractSlider::SliderMove:
        return SB_THUMBTRACK;
    case QAbstractSlider::SliderToMinimum:
        return SB_LEFT;
    case QAbstractSlider::SliderToMaximum:
        return SB_RIGHT;
    default:
        return -1;
    }
}

// The bar's user action becomes a request to the procedure. The bar itself stays where
// the procedure last put it (as a system scroll bar does): the procedure moves it.
void scrollBarAction(QScrollBar* bar, int action) {
    ControlState* state = controlState(windowOfWidget(bar));
    const int request = scrollRequest(action);
    if (state == nullptr || state->updating || request < 0)
        return;
    // Qt has moved the slider position by now but not yet the bar's value. The wanted position is
    // read first, then the slider is put back. This must happen before sendScroll: the procedure
    // normally calls SetScrollInfo in reply, and putting the slider back afterwards would undo its
    // move.
    const int thumb = bar->sliderPosition();
    state->updating = true;
    bar->setSliderPosition(state->position);
    state->updating = false;
    sendScroll(bar, request, thumb);
}

// Qt's maximum is the last position that can be reached, while the stored maximum includes the
// page: a range of 0 to 100 with a page of 10 gives 100 - 9 = 91. A page of 0 or 1 takes nothing
// off. The range is set before the value because Qt forces a value into the range in force at that
// moment.
void applyScrollState(QScrollBar* bar, ControlState& state) {
    const int last = state.maximum - std::max<int>(static_cast<int>(state.page) - 1, 0);
    state.updating = true;
    bar->setRange(state.minimum, std::max(state.minimum, last));
    bar->setPageStep(static_cast<int>(state.page));
    bar->setSingleStep(1);
    bar->setValue(state.position);
    bar->setSliderPosition(state.position);
    state.updating = false;
}

// ---- Layout -----------------------------------------------------------------------------

// The template's typeface when this system has it; otherwise a sans-serif face whose
// letters are as wide as those of the usual dialog fonts (DejaVu Sans Condensed gives the
// same base units, 6 x 13 pixels at 8 points), so the layouts keep their proportions.
QFont dialogFont(const DialogTemplate& dialogTemplate) {
    const QString family = QString::fromUtf8(dialogTemplate.typeface);
    QFont font;
    if (!family.isEmpty() && QFontDatabase::hasFamily(family))
        font.setFamily(family);
    else
        font.setFamilies({QStringLiteral("DejaVu Sans Condensed"),
                          QStringLiteral("Liberation Sans"), QStringLiteral("Sans Serif")});
    font.setStyleHint(QFont::SansSerif);
    font.setPointSize(std::max(dialogTemplate.pointSize, 1));
    return font;
}

// Dialog units to pixels with the font's base units: a quarter of the average width of
// the letters across, an eighth of the character height down.
struct DialogUnits {
    int baseWidth = 1;
    int baseHeight = 1;

    explicit DialogUnits(const QFont& font) {
        const QFontMetrics metrics(font);
        // Averages the 52 letters with rounding: a total of 312 pixels gives 312 / 26 = 12, then
        // (12 + 1) / 2 = 6. The lower limit of 1 keeps a font without usable metrics from
        // shrinking the layout to nothing.
        const int letters = metrics.horizontalAdvance(
            QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
        baseWidth = std::max((letters / 26 + 1) / 2, 1);
        baseHeight = std::max(metrics.height(), 1);
    }
    // Rounded to the nearest pixel, as dialog units always were.
    int x(int units) const { return (units * baseWidth + 2) / 4; }
    // With a base height of 13, 14 units give (182 + 4) / 8 = 23 pixels, the exact value being
    // 22.75. In the same way 7 units across with a base width of 6 give (42 + 2) / 4 = 11 for
    // 10.5.
    int y(int units) const { return (units * baseHeight + 4) / 8; }
    QRect rect(int left, int top, int width, int height) const {
        return {x(left), y(top), x(width), y(height)};
    }
};

// Controls get their behaviour from their Qt widgets, so the one duty here is to free the state.
// Clearing `extra` makes later calls to controlState return null instead of a freed pointer.
LRESULT controlProcedure(HWND window, UINT message, WPARAM, LPARAM) {
    if (message == WM_DESTROY) {
        if (WindowObject* object = liveWindow(window)) {
            delete static_cast<ControlState*>(object->extra);
            object->extra = nullptr;
        }
    }
    return 0;
}

// Passes each message to the caller's procedure and adds what a dialog does by default. Messages
// that arrive before createDialog has attached the state are answered with 0 and do not reach the
// procedure.
LRESULT dialogProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    DialogState* state = dialogState(window);
    if (state == nullptr)
        return 0;
    const INT_PTR handled = state->procedure(window, message, wParam, lParam);
    // The procedure has already seen WM_DESTROY with its state still in place; only now is the
    // state freed. The window is looked up again because the procedure may have changed things
    // during the call.
    if (message == WM_DESTROY) {
        if (WindowObject* object = liveWindow(window); object && object->extra == state) {
            delete state;
            object->extra = nullptr;
        }
        return 0;
    }
    // A dialog that ended meanwhile is left alone.
    const DialogState* after = dialogState(window);
    // Nobody handled the close, so it becomes a Cancel click. It is posted even when the dialog
    // has no Cancel button; the handle in the message is then null. `after` is read anew because
    // the procedure may have destroyed the dialog, leaving `state` dangling.
    if (handled == 0 && message == WM_CLOSE && after != nullptr && !after->ended) {
        HWND cancel = GetDlgItem(window, IDCANCEL);
        postMessage(window, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
                    reinterpret_cast<LPARAM>(cancel));
    }
    return handled;
}

// Builds the Qt widget for one template item, then the window handle that stands for it. The class
// name picks the widget, and a missing or unknown one gives a static text.
void addControl(HWND dialog, QWidget* parent, const DialogItemTemplate& item,
                const DialogUnits& units, HINSTANCE instance) {
    auto state = std::make_unique<ControlState>();
    state->tabStop = (item.style & WS_TABSTOP) != 0;
    const std::string className = item.className ? item.className : StaticClass;
    const QString text = QString::fromUtf8(item.text ? item.text : "");
    QWidget* widget = nullptr;
    if (className == ButtonClass) {
        state->kind = ControlKind::Button;
        // The low four bits of the style hold the button's type as a number, not as separate
        // flags, so they are compared as a whole.
        state->defaultButton = (item.style & 0xF) == BS_DEFPUSHBUTTON;
        auto* button = new QPushButton(text, parent);
        // Qt makes push buttons in a QDialog auto-default, which would let the default marking
        // follow the focus. Here it stays on the template's default button, the one defaultCommand
        // looks for.
        button->setAutoDefault(false);
        button->setDefault(state->defaultButton);
        // Click focus leaves Tab out of Qt's hands: the order comes from tabStops and the
        // WS_TABSTOP style.
        button->setFocusPolicy(Qt::ClickFocus);
        // The command is posted, so the procedure runs later from the message loop and not inside
        // the button's own signal, where destroying the dialog would pull the button away from
        // under Qt. The dialog is looked up at the time of the click.
        QObject::connect(button, &QPushButton::clicked, button, [button] {
            HWND pressed = windowOfWidget(button);
            if (HWND target = owningDialog(pressed))
                postMessage(target, WM_COMMAND,
                            MAKEWPARAM(static_cast<WORD>(GetDlgCtrlID(pressed)), BN_CLICKED),
                            reinterpret_cast<LPARAM>(pressed));
        });
        widget = button;
    } else if (className == EditClass) {
        state->kind = ControlKind::Edit;
        auto* edit = new QLineEdit(text, parent);
        edit->setFrame((item.style & WS_BORDER) != 0);
        edit->setFocusPolicy(Qt::ClickFocus);
        widget = edit;
    } else if (className == ScrollBarClass) {
        state->kind = ControlKind::ScrollBar;
        auto* bar = new QScrollBar(Qt::Horizontal, parent);
        bar->setFocusPolicy(Qt::NoFocus);
        // The bar has nowhere to go until the procedure gives it a range with SetScrollInfo.
        bar->setRange(0, 0);
        QObject::connect(bar, &QAbstractSlider::actionTriggered, bar,
                         [bar](int action) { scrollBarAction(bar, action); });
        widget = bar;
    } else {
        state->kind = ControlKind::Static;
        auto* label = new QLabel(parent);
        // For an icon the item's text is the name of a registered icon, not something to display.
        // An unknown name leaves the label empty.
        if ((item.style & 0xF) == SS_ICON) {
            label->setAlignment(Qt::AlignCenter);
            label->setPixmap(iconImage(LoadIconA(instance, item.text))
                                 .pixmap(units.rect(0, 0, item.width, item.height).size()));
        } else {
            label->setText(text);
            // Plain text keeps Qt from reading a caption that looks like HTML as markup.
            label->setTextFormat(Qt::PlainText);
            label->setWordWrap(true);
            label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
            label->setIndent(0); // the text starts at the edge, framed or not
        }
        if (item.exStyle & WS_EX_STATICEDGE) {
            label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
            label->setLineWidth(1);
        }
        widget = label;
    }
    widget->setObjectName(QStringLiteral("control%1").arg(item.id));
    widget->setGeometry(units.rect(item.x, item.y, item.width, item.height));
    widget->installEventFilter(&keyRouter());

    // From here the window object answers for the widget. The state is handed over last, by
    // release(), and belongs to the window until WM_DESTROY.
    HWND control = newWindow(WindowKind::Control, controlProcedure, dialog, widget, widget);
    WindowObject* object = liveWindow(control);
    object->className = className;
    object->instance = instance;
    object->style = item.style | WS_CHILD | WS_VISIBLE;
    object->exStyle = item.exStyle;
    object->id = item.id;
    object->title = item.text ? item.text : "";
    object->extra = state.release();
}

// The controls of `dialog` that take part in Tab, in template order.
std::vector<HWND> tabStops(HWND dialog) {
    std::vector<HWND> stops;
    WindowObject* object = liveWindow(dialog);
    if (object == nullptr)
        return stops;
    for (HWND child : object->children) {
        ControlState* state = controlState(child);
        QWidget* widget = outerWidget(child);
        if (state && state->tabStop && widget && widget->isEnabled())
            stops.push_back(child);
    }
    return stops;
}

// Asks the dialog for its own focus widget, not the application's, so the answer holds even while
// another window is active. Null if the focus is on the dialog itself or on nothing.
HWND focusedControl(HWND dialog) {
    QWidget* dialogWidget = outerWidget(dialog);
    if (dialogWidget == nullptr)
        return nullptr;
    QWidget* focus = dialogWidget->focusWidget();
    HWND window = focus ? windowOfWidget(focus) : nullptr;
    return owningDialog(window) == dialog && window != dialog ? window : nullptr;
}

// An edit field also gets its whole text selected, so that typing replaces it.
void focusControl(HWND control, Qt::FocusReason reason) {
    if (QWidget* widget = outerWidget(control)) {
        widget->setFocus(reason);
        if (auto* edit = qobject_cast<QLineEdit*>(widget))
            edit->selectAll();
    }
}

// The steps common to modal and modeless dialogs. It returns null if the template is unknown, the
// procedure is null, or the dialog was destroyed during WM_INITDIALOG. The dialog is still hidden
// on return; each caller shows it in its own way.
HWND createDialog(HINSTANCE instance, const char* templateName, HWND owner, DLGPROC procedure,
                  LPARAM initValue, bool modal) {
    const DialogTemplate* dialogTemplate = findDialogTemplate(templateName);
    if (dialogTemplate == nullptr || procedure == nullptr)
        return nullptr;
    QWidget* ownerWidget = outerWidget(owner);
    if (ownerWidget != nullptr)
        ownerWidget = ownerWidget->window();

    // CustomizeWindowHint turns off Qt's usual title bar buttons, so a close box appears only if
    // the template asks for WS_SYSMENU.
    Qt::WindowFlags flags = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    if (dialogTemplate->style & WS_SYSMENU)
        flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    // The window type is a value held in several bits, not a flag: the old type must be cleared
    // before Tool is put in.
    if (dialogTemplate->exStyle & WS_EX_TOOLWINDOW)
        flags = (flags & ~Qt::WindowType_Mask) | Qt::Tool;
    auto* widget = new DialogWidget(ownerWidget, flags);
    widget->setObjectName(QString::fromUtf8(templateName));
    // Closing must not free the widget, since the window handle still refers to it; its life ends
    // with the window.
    widget->setAttribute(Qt::WA_DeleteOnClose, false);
    widget->setWindowTitle(QString::fromUtf8(dialogTemplate->caption));
    widget->setModal(modal);
    const QFont font = dialogFont(*dialogTemplate);
    // Set before any control is added: the controls inherit this font, and the units that size
    // them are measured from it.
    widget->setFont(font);
    const DialogUnits units(font);
    widget->setFixedSize(units.x(dialogTemplate->width), units.y(dialogTemplate->height));
    widget->installEventFilter(&keyRouter());

    auto state = std::make_unique<DialogState>();
    state->procedure = procedure;
    state->modal = modal;
    HWND dialog = newWindow(WindowKind::Dialog, dialogProcedure, owner, widget, widget);
    WindowObject* object = liveWindow(dialog);
    object->className = "#DIALOG";
    object->instance = instance;
    object->style = dialogTemplate->style;
    object->exStyle = dialogTemplate->exStyle;
    object->title = dialogTemplate->caption;
    // Must precede WM_INITDIALOG: without the state dialogProcedure answers 0 and the caller's
    // procedure would miss the message.
    object->extra = state.release();

    for (const DialogItemTemplate& item : dialogTemplate->items)
        addControl(dialog, widget, item, units, instance);

    // Placed relative to the owner's client area, as its template says.
    POINT origin{units.x(dialogTemplate->x), units.y(dialogTemplate->y)};
    if (owner != nullptr)
        ClientToScreen(owner, &origin);
    widget->move(origin.x, origin.y);

    const std::vector<HWND> stops = tabStops(dialog);
    HWND firstStop = stops.empty() ? nullptr : stops.front();
    // Sent once the controls exist and the dialog has its size and place, so the procedure can
    // fill in the fields before anything is shown. A non-zero answer asks for the focus to go to
    // the first tab stop; zero means the procedure has dealt with the focus itself.
    const LRESULT focusIt =
        sendMessage(dialog, WM_INITDIALOG, reinterpret_cast<WPARAM>(firstStop), initValue);
    if (liveWindow(dialog) == nullptr)
        return nullptr;
    if (focusIt != 0 && firstStop != nullptr)
        focusControl(firstStop, Qt::OtherFocusReason);
    return dialog;
}

// Enter: the focused push button, else the template's default button, else IDOK.
int defaultCommand(HWND dialog, HWND* button) {
    HWND focus = focusedControl(dialog);
    if (ControlState* state = controlState(focus); state && state->kind == ControlKind::Button) {
        *button = focus;
        return GetDlgCtrlID(focus);
    }
    if (WindowObject* object = liveWindow(dialog)) {
        for (HWND child : object->children) {
            ControlState* state = controlState(child);
            if (state && state->kind == ControlKind::Button && state->defaultButton) {
                *button = child;
                return GetDlgCtrlID(child);
            }
        }
    }
    *button = GetDlgItem(dialog, IDOK);
    return IDOK;
}

// The brushes made here and not yet freed. Membership is what tells DeleteObject that a brush is
// its to free.
std::set<HBRUSH>& solidBrushes() {
    static std::set<HBRUSH> brushes;
    return brushes;
}

// The text, blanks around it aside, must be a whole decimal number in the 32-bit range: "12abc"
// and an empty text fail. A signed -5 is returned as its unsigned pattern, 4294967291. Unsigned
// numbers may carry no sign at all, not even a plus. On failure `value` is left as it was.
bool parseInteger(const QString& text, bool isSigned, UINT* value) {
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return false;
    bool ok = false;
    if (isSigned) {
        const qlonglong number = trimmed.toLongLong(&ok, 10);
        if (!ok || number < std::numeric_limits<std::int32_t>::min() ||
            number > std::numeric_limits<std::int32_t>::max())
            return false;
        *value = static_cast<UINT>(static_cast<std::int32_t>(number));
        return true;
    }
    if (trimmed.front() == QLatin1Char('+') || trimmed.front() == QLatin1Char('-'))
        return false;
    const qulonglong number = trimmed.toULongLong(&ok, 10);
    if (!ok || number > std::numeric_limits<std::uint32_t>::max())
        return false;
    *value = static_cast<UINT>(number);
    return true;
}

QString controlText(HWND control) {
    QWidget* widget = outerWidget(control);
    if (auto* edit = qobject_cast<QLineEdit*>(widget))
        return edit->text();
    if (auto* label = qobject_cast<QLabel*>(widget))
        return label->text();
    if (auto* button = qobject_cast<QPushButton*>(widget))
        return button->text();
    return {};
}

} // namespace

// ---- Templates --------------------------------------------------------------------------

void registerDialogTemplate(const char* name, const DialogTemplate& dialogTemplate) {
    assert(name != nullptr);
    // Only the address is kept, so the template must outlive any use of its name. Registering a
    // name again replaces the earlier one.
    templateTable()[name] = &dialogTemplate;
}

const DialogTemplate* findDialogTemplate(const char* name) {
    if (name == nullptr)
        return nullptr;
    const auto found = templateTable().find(name);
    return found == templateTable().end() ? nullptr : found->second;
}

// ---- Dialogs ----------------------------------------------------------------------------

INT_PTR DialogBoxParamA(HINSTANCE instance, const char* templateName, HWND owner, DLGPROC procedure,
                        LPARAM initValue) {
    // WM_INITDIALOG has run by the time this returns. If the procedure already called EndDialog
    // there, the dialog is not shown and the loop below stops on its first turn with that result.
    HWND dialog = createDialog(instance, templateName, owner, procedure, initValue, true);
    if (dialog == nullptr)
        return -1;
    if (DialogState* state = dialogState(dialog); state && !state->ended) {
        QWidget* widget = outerWidget(dialog);
        widget->setWindowModality(Qt::ApplicationModal);
        widget->show();
        widget->activateWindow();
    }
    INT_PTR result = 0;
    for (;;) {
        // Looked up at each turn, since the message just handled may have destroyed the dialog or
        // ended it.
        DialogState* state = dialogState(dialog);
        if (state == nullptr)
            break; // destroyed without EndDialog
        if (state->ended) {
            result = state->result;
            break;
        }
        MSG message;
        if (!GetMessageA(&message, nullptr, 0, 0)) {
            // The quit request belongs to the loop outside: give it back and stop.
            postMessage(nullptr, WM_QUIT, message.wParam, 0);
            break;
        }
        if (!IsDialogMessageA(dialog, &message)) {
            TranslateMessage(&message);
            DispatchMessageA(&message);
        }
    }
    // EndDialog only hides a modal dialog and marks it, so the real destruction falls to this
    // point, after the result has been read.
    if (liveWindow(dialog) != nullptr)
        DestroyWindow(dialog);
    return result;
}

HWND CreateDialogParamA(HINSTANCE instance, const char* templateName, HWND owner, DLGPROC procedure,
                        LPARAM initValue) {
    HWND dialog = createDialog(instance, templateName, owner, procedure, initValue, false);
    // Shown only if the template has WS_VISIBLE; otherwise the caller must show it.
    if (WindowObject* object = liveWindow(dialog); object && (object->style & WS_VISIBLE))
        ShowWindow(dialog, SW_SHOWNORMAL);
    return dialog;
}

// For a modal dialog this returns with the window still alive, so the procedure can go on using
// its controls until the message is finished. A second call before the loop notices replaces the
// result.
BOOL EndDialog(HWND dialog, INT_PTR result) {
    DialogState* state = dialogState(dialog);
    if (state == nullptr)
        return FALSE;
    if (QWidget* widget = outerWidget(dialog))
        widget->hide();
    if (state->modal) {
        state->ended = true;
        state->result = result;
        // Wakes the dialog's loop should it be waiting for a message.
        postMessage(dialog, WM_NULL, 0, 0);
        return TRUE;
    }
    // A modeless dialog that has ended is of no further use: it goes, as it would when
    // closed, instead of lingering hidden.
    DestroyWindow(dialog);
    return TRUE;
}

// If several controls share an id, the first among the children is found.
HWND GetDlgItem(HWND dialog, int id) {
    WindowObject* object = liveWindow(dialog);
    if (object == nullptr || object->kind != WindowKind::Dialog)
        return nullptr;
    for (HWND child : object->children) {
        WindowObject* control = liveWindow(child);
        if (control && control->kind == WindowKind::Control && control->id == id)
            return child;
    }
    return nullptr;
}

int GetDlgCtrlID(HWND control) {
    WindowObject* object = liveWindow(control);
    if (object == nullptr || object->kind != WindowKind::Control)
        return 0;
    return object->id;
}

BOOL SetDlgItemTextA(HWND dialog, int id, const char* text) {
    HWND control = GetDlgItem(dialog, id);
    QWidget* widget = outerWidget(control);
    if (widget == nullptr)
        return FALSE;
    const QString value = QString::fromUtf8(text ? text : "");
    if (auto* edit = qobject_cast<QLineEdit*>(widget))
        edit->setText(value);
    else if (auto* label = qobject_cast<QLabel*>(widget))
        label->setText(value);
    else if (auto* button = qobject_cast<QPushButton*>(widget))
        button->setText(value);
    // Keeps the window's stored title in step with the widget. For a scroll bar, which matches
    // none of the cases above, only this title changes.
    liveWindow(control)->title = text ? text : "";
    return TRUE;
}

// Copies at most maxCount - 1 bytes and a terminator, and returns the number of bytes without it.
// The buffer becomes an empty text even when the control does not exist.
UINT GetDlgItemTextA(HWND dialog, int id, char* buffer, int maxCount) {
    if (buffer == nullptr || maxCount <= 0)
        return 0;
    buffer[0] = '\0';
    HWND control = GetDlgItem(dialog, id);
    if (control == nullptr)
        return 0;
    const QByteArray text = controlText(control).toUtf8();
    // "aé" is the three bytes 61 C3 A9. With maxCount 3 the length starts at 2; the byte at 2 is
    // A9, a continuation byte, so the length drops to 1. The byte there, C3, begins a character,
    // so the loop stops and "a" is copied.
    qsizetype length = std::min<qsizetype>(text.size(), maxCount - 1);
    // Never end in the middle of a character.
    if (length < text.size())
        while (length > 0 && (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80)
            --length;
    std::memcpy(buffer, text.constData(), static_cast<std::size_t>(length));
    buffer[length] = '\0';
    return static_cast<UINT>(length);
}

// The same bits give different texts: 0xFFFFFFFF is written "-1" when signed and "4294967295"
// otherwise.
BOOL SetDlgItemInt(HWND dialog, int id, UINT value, BOOL isSigned) {
    const std::string text =
        isSigned ? std::to_string(static_cast<std::int32_t>(value)) : std::to_string(value);
    return SetDlgItemTextA(dialog, id, text.c_str());
}

// A failure also returns 0, so only `translated` tells it from a field that holds 0.
UINT GetDlgItemInt(HWND dialog, int id, BOOL* translated, BOOL isSigned) {
    UINT value = 0;
    HWND control = GetDlgItem(dialog, id);
    const bool ok = control != nullptr && parseInteger(controlText(control), isSigned, &value);
    if (translated != nullptr)
        *translated = ok ? TRUE : FALSE;
    return ok ? value : 0;
}

// ---- Scroll bars ------------------------------------------------------------------------

int SetScrollInfo(HWND bar, int kind, const SCROLLINFO* info, BOOL redraw) {
    ControlState* state = controlState(bar);
    auto* widget = qobject_cast<QScrollBar*>(outerWidget(bar));
    if (state == nullptr || widget == nullptr || kind != SB_CTL || info == nullptr)
        return 0;
    if (info->fMask & SIF_RANGE) {
        state->minimum = info->nMin;
        state->maximum = std::max(info->nMin, info->nMax);
    }
    // Computed in 64 bits because a range from the lowest to the highest int has more positions
    // than an int can count.
    const auto span = static_cast<long long>(state->maximum) - state->minimum + 1;
    if (info->fMask & SIF_PAGE)
        state->page = static_cast<UINT>(std::min<long long>(info->nPage, span));
    if (info->fMask & SIF_POS)
        state->position = info->nPos;
    const int last = state->maximum - std::max<int>(static_cast<int>(state->page) - 1, 0);
    // Done even when no position was given, because a smaller range or a larger page can leave the
    // old position out of reach.
    state->position = std::clamp(state->position, state->minimum, std::max(state->minimum, last));
    applyScrollState(widget, *state);
    if (redraw)
        widget->update();
    return state->position;
}

// Writes only the fields named in fMask; the others keep what the caller had in them.
BOOL GetScrollInfo(HWND bar, int kind, SCROLLINFO* info) {
    ControlState* state = controlState(bar);
    auto* widget = qobject_cast<QScrollBar*>(outerWidget(bar));
    if (state == nullptr || widget == nullptr || kind != SB_CTL || info == nullptr)
        return FALSE;
    if (info->fMask & SIF_RANGE) {
        info->nMin = state->minimum;
        info->nMax = state->maximum;
    }
    if (info->fMask & SIF_PAGE)
        info->nPage = state->page;
    if (info->fMask & SIF_POS)
        info->nPos = state->position;
    if (info->fMask & SIF_TRACKPOS)
        info->nTrackPos = widget->isSliderDown() ? widget->sliderPosition() : state->position;
    return TRUE;
}

// ---- Keyboard ---------------------------------------------------------------------------

BOOL IsDialogMessageA(HWND dialog, MSG* message) {
    if (message == nullptr || dialogState(dialog) == nullptr || message->hwnd == nullptr ||
        owningDialog(message->hwnd) != dialog)
        return FALSE;
    if (message->message != WM_KEYDOWN) {
        DispatchMessageA(message);
        return TRUE;
    }
    switch (message->wParam) {
    case VK_TAB: {
        const std::vector<HWND> stops = tabStops(dialog);
        if (stops.empty())
            return TRUE;
        const bool backwards = (message->keyState & MK_SHIFT) != 0;
        // If the focus is on no tab stop, Tab starts at the first and Shift+Tab at the last.
        const auto current = std::find(stops.begin(), stops.end(), focusedControl(dialog));
        std::size_t next = 0;
        if (current == stops.end())
            next = backwards ? stops.size() - 1 : 0;
        else {
            const auto at = static_cast<std::size_t>(current - stops.begin());
            // Wraps round at both ends. With 4 stops, going back from 0 gives (0 + 3) % 4 = 3 and
            // going forward from 3 gives 4 % 4 = 0. Adding the size before taking 1 off keeps the
            // unsigned value from falling below zero.
            next = backwards ? (at + stops.size() - 1) % stops.size() : (at + 1) % stops.size();
        }
        focusControl(stops[next], backwards ? Qt::BacktabFocusReason : Qt::TabFocusReason);
        return TRUE;
    }
    case VK_RETURN: {
        HWND button = nullptr;
        const int id = defaultCommand(dialog, &button);
        sendMessage(dialog, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(id), BN_CLICKED),
                    reinterpret_cast<LPARAM>(button));
        return TRUE;
    }
    case VK_ESCAPE:
        sendMessage(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
                    reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDCANCEL)));
        return TRUE;
    default:
        DispatchMessageA(message);
        return TRUE;
    }
}

// ---- Brushes ----------------------------------------------------------------------------

HBRUSH CreateSolidBrush(COLORREF colour) {
    auto* brush = new BrushObject{colour};
    solidBrushes().insert(brush);
    return brush;
}

BOOL DeleteObject(HBRUSH brush) {
    // The pointer is looked up by value and not followed, so a null, foreign or already freed
    // brush is simply not found.
    if (solidBrushes().erase(brush) == 0)
        return FALSE;
    delete brush;
    return TRUE;
}

// Records the fill in the dialog's state and asks for a repaint; paintEvent does the drawing. The
// colour is copied, so the brush may be deleted straight afterwards.
int FillRect(HDC dc, const RECT* area, HBRUSH brush) {
    HWND window = dc != nullptr ? dc->window : nullptr;
    DialogState* state = dialogState(window);
    QWidget* widget = outerWidget(window);
    if (state == nullptr || widget == nullptr || area == nullptr || brush == nullptr)
        return 0;
    // QRect takes its bottom right corner as included, hence the - 1: left 0 and right 10 cover
    // pixels 0 to 9. An area with no pixels counts as filled.
    const QRect rect(QPoint(area->left, area->top), QPoint(area->right - 1, area->bottom - 1));
    if (rect.isEmpty())
        return 1;
    const DWORD colour = brush->colour;
    const QColor qtColour(int(colour & 0xFF), int((colour >> 8) & 0xFF),
                          int((colour >> 16) & 0xFF));
    // A later fill covers what it overlaps; fills it covers whole are dropped.
    auto& fills = state->fills;
    // This also keeps the list from growing when a procedure fills the same area again and again.
    // Fills that are only partly covered stay, since the rest of them still shows.
    fills.erase(std::remove_if(fills.begin(), fills.end(),
                               [&](const Fill& fill) { return rect.contains(fill.area); }),
                fills.end());
    fills.push_back({rect, qtColour});
    widget->update(rect);
    return 1;
}

} // namespace platform
