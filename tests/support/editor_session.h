// The editor itself, started in the test program: start-up as the program runs it, the
// main loop's handling of each message (dispatch, then the redraw pass) without waiting,
// the main menu as the user chooses from it, and a close that leaves no window open.
#pragma once

#include "platform/window_internal.h"

#include <QImage>
#include <QMessageBox>
#include <QString>
#include <QTest>

#include <functional>

namespace editor_test {

class EditorSession {
public:
    // Removes every setting, then runs start-up (which must reach the main loop) on an
    // empty scene. With KeepSettings, start-up finds the settings the last session left,
    // as the next run of the program does.
    enum Settings { FromDefaults, KeepSettings };
    explicit EditorSession(Settings settings = FromDefaults);
    // Empties the scene, closes the frame as "Quitter" does and handles the messages until
    // the frame and its views are gone.
    ~EditorSession();
    EditorSession(const EditorSession&) = delete;
    EditorSession& operator=(const EditorSession&) = delete;
};

// Takes and handles messages as the main loop does until the queue stays empty. Returns
// how many redraw passes ran.
int run();

// Chooses the command from the frame's main menu (its Qt action), then run().
void choose(int command);
// Whether the main-menu item carries a check mark.
bool checked(int command);

// The picture last presented into the window's client area.
QImage presented(platform::HWND window);

// The program's message box, when it shows: its caption and text are kept, then it is
// answered with `button`.
struct AnsweredBox {
    QString caption;
    QString text;
    bool shown = false;
};
std::function<bool(QWidget*)> answerBox(AnsweredBox* seen, QMessageBox::StandardButton button);

} // namespace editor_test

namespace editor_test {

// Mouse input as the window system delivers it, through the frame's Qt window, at a point
// of a window's client area.
void mouse(QTest::MouseAction action, platform::HWND window, QPoint clientPoint,
           Qt::MouseButton button = Qt::LeftButton,
           Qt::KeyboardModifiers modifiers = Qt::NoModifier);
// A key pressed and released in a window (its client area has the focus).
void key(platform::HWND window, Qt::Key pressed);

} // namespace editor_test
