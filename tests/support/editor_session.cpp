/*
 * Plays the editor inside a test: a session object starts it and later closes it, and the
 * functions in between send it menu commands, mouse input and keys. Commands and mouse input go
 * through the global frameWindow, so they need a running session. Choosing a command also handles
 * the messages it causes, while mouse and key only send their events, so a test that needs the
 * queue emptied after them calls run itself.
 */
#include "support/editor_session.h"

#include "editor/command_ids.h"
#include "editor/startup.h"
#include "editor/unsaved_work.h"
#include "framework/app_window.h"
#include "platform/settings.h"
#include "platform/startup.h"
#include "scene/editing.h"
#include "support/message_pump.h"
#include "views/view_window.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QWindow>

#include <gtest/gtest.h>

using namespace platform;

namespace editor_test {

EditorSession::EditorSession(Settings settings) {
    // Each test starts as a first run does, unless it plays a later run.
    if (settings == FromDefaults)
        clearSettings();
    EXPECT_EQ(startUp(processInstance()), StartUpResult::Running);
    newScene();
    rememberSceneAsSaved();
    run();
}

EditorSession::~EditorSession() {
    // An empty scene marked as saved leaves no unsaved work for the quit command to ask about.
    newScene();
    rememberSceneAsSaved();
    // The test may have closed the frame already.
    if (IsWindow(frameWindow.hwnd)) {
        PostMessageA(frameWindow.hwnd, WM_COMMAND, QuitCommand, 0);
        run();
    }
    flushDeletedWindows();
    EXPECT_FALSE(IsWindow(frameWindow.hwnd));
    for (QWidget* widget : QApplication::topLevelWidgets())
        EXPECT_FALSE(widget->isVisible()) << widget->metaObject()->className();
}

int run() {
    int passes = 0;
    testing_support::pumpUntilQuiet([&passes](MSG& message) {
        if (processMessage(message))
            ++passes;
    });
    return passes;
}

void choose(int command) {
    QAction* action = menuAction(GetMenu(frameWindow.hwnd), static_cast<UINT>(command));
    ASSERT_NE(action, nullptr) << command;
    action->trigger();
    run();
}

bool checked(int command) {
    QAction* action = menuAction(GetMenu(frameWindow.hwnd), static_cast<UINT>(command));
    return action != nullptr && action->isChecked();
}

QImage presented(HWND window) {
    WindowObject* object = liveWindow(window);
    return object != nullptr ? object->picture : QImage();
}

std::function<bool(QWidget*)> answerBox(AnsweredBox* seen, QMessageBox::StandardButton button) {
    return [seen, button](QWidget* widget) {
        auto* box = qobject_cast<QMessageBox*>(widget);
        if (box == nullptr || box->objectName() != QStringLiteral("MessageBoxA"))
            return false;
        // Filled in before the click, which closes the box. The caller's AnsweredBox must outlive
        // the returned function, which holds only a pointer to it.
        seen->caption = box->windowTitle();
        seen->text = box->text();
        seen->shown = true;
        QAbstractButton* chosen = box->button(button);
        if (chosen == nullptr)
            return false;
        chosen->click();
        return true;
    };
}

} // namespace editor_test

namespace editor_test {

void mouse(QTest::MouseAction action, HWND window, QPoint clientPoint, Qt::MouseButton button,
           Qt::KeyboardModifiers modifiers) {
    QWindow* frame = outerWidget(frameWindow.hwnd)->windowHandle();
    // The point goes through global coordinates because the event enters at the frame's window,
    // whichever child window it is meant for.
    const QPoint local = frame->mapFromGlobal(clientWidget(window)->mapToGlobal(clientPoint));
    QTest::mouseEvent(action, frame, action == QTest::MouseMove ? Qt::NoButton : button, modifiers,
                      local);
}

void key(HWND window, Qt::Key pressed) {
    QWidget* client = clientWidget(window);
    client->setFocus();
    QTest::keyClick(client, pressed);
}

} // namespace editor_test
