// Window management: sent notifications against posted messages, closing and destroying,
// painting, activation, the MDI keys and the window list.
#include "platform/startup.h"
#include "support/window_harness.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using namespace platform;
using harness::received;

namespace {

// Exercises the window layer as a Win32 program sees it, with a recording log to tell what each
// procedure received and whether it came through the queue or straight from a call. Each test
// builds its own desktop with a frame and an MDI client, opens views as needed, clears the log
// just before the action of interest and reads it afterwards. Sent messages are checked without
// pumping; posted ones appear only after harness::pump() or a loop of the test's own. Closing,
// keys and the window list are followed through to the handles that remain valid.
class WindowTest : public ::testing::Test {
protected:
    harness::Desktop desktop;
};

TEST_F(WindowTest, NotificationsAreSentInsideTheCallThatCausesThem) {
    const HWND view = desktop.openView(0, "Dessus").hwnd;
    harness::pump();
    harness::log().clear();
    MoveWindow(view, 40, 30, 256, 275, TRUE);
    // No pump: the procedure has already run.
    const auto moves = received(WM_MOVE, view);
    ASSERT_EQ(moves.size(), 1u);
    EXPECT_FALSE(moves[0].posted);
    // The client area's place in the MDI client: inside the border and below the caption.
    EXPECT_EQ(moves[0].lParam, MAKELPARAM(43, 52));

    harness::log().clear();
    PostMessageA(view, WM_USER, 7, 9);
    EXPECT_TRUE(received(WM_USER).empty());
    harness::pump();
    const auto posted = received(WM_USER, view);
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_TRUE(posted[0].posted);
    EXPECT_EQ(posted[0].wParam, 7u);
    EXPECT_EQ(posted[0].lParam, 9);
}

TEST_F(WindowTest, ActivationIsSentToTheViewsConcerned) {
    const HWND first = desktop.openView(0, "Dessus").hwnd;
    harness::log().clear();
    const HWND second = desktop.openView(1, "Bas").hwnd;
    // Returns the activations logged since the last clearing and empties the log, so each
    // expectation sees only its own step. Nothing is pumped in between, as these messages must be
    // sent, the loser of the activation before the winner.
    auto activations = [] {
        std::vector<std::pair<HWND, WPARAM>> seen;
        for (const auto& entry : received(WM_ACTIVATE)) {
            EXPECT_FALSE(entry.posted);
            seen.emplace_back(entry.window, entry.wParam);
        }
        harness::log().clear();
        return seen;
    };
    using Seen = std::vector<std::pair<HWND, WPARAM>>;
    EXPECT_EQ(activations(), (Seen{{first, WA_INACTIVE}, {second, WA_ACTIVE}}));
    ShowWindow(first, SW_SHOW);
    EXPECT_EQ(activations(), (Seen{{second, WA_INACTIVE}, {first, WA_ACTIVE}}));
}

// The close box is input: a posted request whose default handling sends WM_CLOSE, so
// the loop that took it finishes its iteration with the window gone.
TEST_F(WindowTest, CloseBoxPostsARequestThatSendsClose) {
    // The view goes first: closing the frame destroys the window that the next openView would
    // need.
    for (bool frame : {false, true}) {
        const HWND window = frame ? desktop.frame.hwnd : desktop.openView(0, "Dessus").hwnd;
        harness::pump();
        harness::log().clear();
        outerWidget(window)->close(); // what the close box does
        // Still alive here, because close() has only queued the request; the pump below carries it
        // out.
        EXPECT_TRUE(IsWindow(window));
        harness::pump();
        std::vector<std::pair<UINT, bool>> seen;
        for (const auto& entry : harness::log())
            if (entry.window == window)
                seen.emplace_back(entry.message, entry.posted);
        EXPECT_EQ(seen, (std::vector<std::pair<UINT, bool>>{
                            {WM_SYSCOMMAND, true}, {WM_CLOSE, false}, {WM_DESTROY, false}}));
        EXPECT_FALSE(IsWindow(window));
    }
}

TEST_F(WindowTest, DestroyedHandlesAreHarmless) {
    const HWND view = desktop.openView(0, "Dessus").hwnd;
    PostMessageA(view, WM_USER, 0, 0); // queued before the window goes: dropped
    DestroyWindow(view);
    harness::pump();
    harness::log().clear();
    // Recognisable values, to show further down that a call refused for a dead handle leaves its
    // output argument untouched.
    RECT rect{1, 2, 3, 4};
    POINT point{5, 6};
    EXPECT_FALSE(GetClientRect(view, &rect));
    EXPECT_FALSE(ClientToScreen(view, &point));
    EXPECT_FALSE(PostMessageA(view, WM_USER, 0, 0));
    EXPECT_EQ(SendMessageA(view, WM_USER, 0, 0), 0);
    EXPECT_FALSE(DestroyWindow(view));
    EXPECT_FALSE(MoveWindow(view, 0, 0, 10, 10, TRUE));
    EXPECT_EQ(rect.right, 3);
    EXPECT_EQ(point.x, 5);
    // Gives anything that the refused calls might have queued a chance to reach a procedure before
    // the log is found empty.
    harness::pump();
    EXPECT_TRUE(harness::log().empty());
}

TEST_F(WindowTest, DestroyingTheFrameDestroysTheMdiClientAndTheViews) {
    const HWND first = desktop.openView(0, "Dessus").hwnd;
    const HWND second = desktop.openView(1, "Bas").hwnd;
    harness::pump();
    harness::log().clear();
    const HWND frame = desktop.frame.hwnd;
    // Sent, not posted, so the whole tree is destroyed by the time the call returns and the log
    // can be read without a pump.
    SendMessageA(frame, WM_CLOSE, 0, 0);
    std::vector<HWND> destroyed;
    for (const auto& entry : received(WM_DESTROY))
        destroyed.push_back(entry.window);
    // The frame first, then its children (the MDI client has its own procedure).
    EXPECT_EQ(destroyed, (std::vector<HWND>{frame, first, second}));
    EXPECT_FALSE(IsWindow(desktop.frame.mdiClient));
    harness::pump();
    // The handles are already invalid at this point; the widgets behind them may go later, so the
    // check for open windows waits for this flush.
    flushDeletedWindows();
    EXPECT_FALSE(harness::anyWindowOpen());
}

TEST_F(WindowTest, PaintComesOutWhenNothingElseIsQueued) {
    const HWND view = desktop.openView(0, "Dessus").hwnd;
    harness::pump();
    PostMessageA(view, WM_USER, 0, 0);
    invalidateWindow(view);
    invalidateWindow(view); // still one WM_PAINT
    std::vector<UINT> kinds;
    MSG message;
    // The loop ends only because dispatching WM_PAINT validates the view; a window left invalid
    // would yield another WM_PAINT each time round.
    while (takeMessage(&message, false)) {
        kinds.push_back(message.message);
        DispatchMessageA(&message); // the default handling validates
    }
    EXPECT_EQ(kinds, (std::vector<UINT>{WM_USER, WM_PAINT}));
}

TEST_F(WindowTest, MdiKeysCloseAndCycleTheChildren) {
    const HWND first = desktop.openView(0, "Dessus").hwnd;
    const HWND second = desktop.openView(1, "Bas").hwnd;
    harness::pump();
    // Hands a made-up key press straight to the translator, bypassing the queue. The modifiers
    // travel in the message's own keyState, so no real key needs to be held, and the target is
    // whichever child is active at the moment of the call.
    auto translate = [&](WPARAM key, DWORD keyState) {
        MSG message;
        message.hwnd = activeMdiChild(desktop.frame.mdiClient);
        message.message = WM_KEYDOWN;
        message.wParam = key;
        message.keyState = keyState;
        return TranslateMDISysAccel(desktop.frame.mdiClient, &message);
    };
    EXPECT_FALSE(translate(VK_F4, 0)); // without Ctrl: an ordinary key
    // Ctrl+Tab is not translated here, so the active child must still be the second one; Ctrl+F6
    // is the key that cycles.
    EXPECT_FALSE(translate(VK_TAB, MK_CONTROL));
    ASSERT_EQ(activeMdiChild(desktop.frame.mdiClient), second);
    EXPECT_TRUE(translate(VK_F6, MK_CONTROL));
    EXPECT_EQ(activeMdiChild(desktop.frame.mdiClient), first);
    harness::log().clear();
    EXPECT_TRUE(translate(VK_F4, MK_CONTROL));
    // Unlike the close box, the key sends its WM_SYSCOMMAND, so the child is closed before the
    // translator returns and no pump is needed.
    EXPECT_FALSE(received(WM_SYSCOMMAND, first).front().posted);
    ASSERT_EQ(received(WM_CLOSE).size(), 1u);
    EXPECT_EQ(received(WM_CLOSE)[0].window, first);
    EXPECT_FALSE(IsWindow(first));
}

TEST_F(WindowTest, CtrlF4FromTheKeyboardReachesTheLoopAsAKey) {
    const HWND view = desktop.openView(0, "Dessus").hwnd;
    harness::pump();
    // Through the window system's path, where Qt's own shortcuts would take it.
    QTest::keyClick(outerWidget(desktop.frame.hwnd)->windowHandle(), Qt::Key_F4,
                    Qt::ControlModifier);
    MSG message;
    bool translated = false;
    // Once a message has been translated, the flag stays true and short-circuits the test: the
    // remaining messages are taken off the queue but neither translated nor dispatched.
    while (takeMessage(&message, false))
        if (!(translated = translated || TranslateMDISysAccel(desktop.frame.mdiClient, &message)))
            DispatchMessageA(&message);
    EXPECT_TRUE(translated);
    EXPECT_FALSE(IsWindow(view));
}

TEST_F(WindowTest, GetMessageWaitsInQtsLoopUntilAMessageComes) {
    harness::pump();
    const HWND frame = desktop.frame.hwnd;
    // The timer can fire only while Qt's event loop runs, which happens here inside GetMessageA. A
    // wait that blocked without running that loop would never see the message.
    QTimer::singleShot(0, [frame] { PostMessageA(frame, WM_USER + 1, 3, 4); });
    MSG message;
    // Other messages may come first and are dispatched as usual; the bound makes the test fail,
    // rather than run on, if they keep coming.
    for (int taken = 0; taken < 100; ++taken) {
        ASSERT_TRUE(GetMessageA(&message, nullptr, 0, 0));
        if (message.message == WM_USER + 1)
            break;
        DispatchMessageA(&message);
    }
    EXPECT_EQ(message.message, WM_USER + 1);
    EXPECT_EQ(message.hwnd, frame);
    EXPECT_EQ(message.wParam, 3u);
}

// A loop like the program's: it takes one message at a time and stops once the frame is
// gone; the close box must end it rather than leave it waiting.
TEST_F(WindowTest, MainLoopEndsWhenTheFrameIsClosedByItsCloseBox) {
    desktop.openView(0, "Dessus");
    harness::pump();
    const HWND frame = desktop.frame.hwnd;
    // Fires from inside the loop's own wait, as a user's click would.
    QTimer::singleShot(0, [frame] { outerWidget(frame)->close(); });
    MSG message;
    while (IsWindow(frame)) {
        GetMessageA(&message, nullptr, 0, 0);
        if (!TranslateMDISysAccel(desktop.frame.mdiClient, &message)) {
            TranslateMessage(&message);
            DispatchMessageA(&message);
        }
    }
    // The last message taken is the request itself. WM_CLOSE and WM_DESTROY are sent while it is
    // dispatched, so the frame is gone when IsWindow is next asked and GetMessageA is not called
    // again.
    EXPECT_EQ(message.message, WM_SYSCOMMAND);
}

TEST_F(WindowTest, ViewsHearOfTheirFramePainting) {
    const HWND view = desktop.openView(0, "Dessus").hwnd;
    harness::pump();
    // The log is deliberately read without clearing, since the painting of interest comes with
    // opening the view.
    const auto paints = received(WM_NCPAINT, view);
    ASSERT_FALSE(paints.empty());
    EXPECT_FALSE(paints[0].posted);
}

TEST(Startup, QtTextsAreInFrench) {
    ASSERT_TRUE(loadFrenchTranslations());
    // Without a loaded catalogue translate() returns its source text, "Cancel", so the French word
    // proves that the translation is installed.
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), "Annuler");
}

// The entries that the MDI client keeps in the first pop-up of the frame's menu.
std::vector<std::pair<std::string, bool>> windowList(HWND frame) {
    std::vector<std::pair<std::string, bool>> entries;
    bool after = false;
    for (QAction* action : popupWidget(GetSubMenu(GetMenu(frame), 0))->actions()) {
        // Each separator restarts the collection, so the result is the group after the last one. A
        // menu without separators gives an empty list.
        if (action->isSeparator()) {
            after = true;
            entries.clear();
            continue;
        }
        if (after)
            entries.emplace_back(action->text().toStdString(), action->isChecked());
    }
    return entries;
}

TEST_F(WindowTest, FileMenuListsTheChildrenFrom10001) {
    using Entries = std::vector<std::pair<std::string, bool>>;
    const HWND frame = desktop.frame.hwnd;
    // With no child open, the last group is the menu's own. Once children exist, "&Quitter" must
    // drop out of the result, which shows that a separator precedes their entries.
    EXPECT_EQ(windowList(frame), (Entries{{"&Quitter", false}}));
    const HWND first = desktop.openView(0, "Dessus").hwnd;
    desktop.openView(1, "Bas");
    harness::pump();
    EXPECT_EQ(windowList(frame), (Entries{{"&1 Dessus", false}, {"&2 Bas", true}}));
    const HMENU menu = GetMenu(frame);
    // Identifiers follow the position in the list: 10001 for the first child, 10002 for the
    // second, and none beyond.
    ASSERT_NE(menuAction(menu, 10002), nullptr);
    EXPECT_EQ(menuAction(menu, 10003), nullptr);
    DestroyWindow(first);
    harness::pump();
    // The remaining child moves up: "Bas" goes from number 2 to 1, and so from identifier 10002 to
    // 10001.
    EXPECT_EQ(windowList(frame), (Entries{{"&1 Bas", true}}));
    harness::log().clear();
    menuAction(menu, 10001)->trigger();
    harness::pump();
    const auto commands = received(WM_COMMAND, frame);
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_EQ(commands[0].wParam, 10001u);
}

TEST_F(WindowTest, ScreenToClientUndoesClientToScreen) {
    const AppWindow& view = desktop.openView(0, "Dessus");
    harness::pump();
    MoveWindow(view.hwnd, 70, 40, 256, 275, TRUE);
    harness::pump();
    for (const HWND window : {desktop.frame.hwnd, desktop.frame.mdiClient, view.hwnd}) {
        // The negative y lies above the client area: the conversion is a plain shift of origin and
        // must not clip.
        POINT point{13, -7};
        ASSERT_TRUE(ClientToScreen(window, &point));
        ASSERT_TRUE(ScreenToClient(window, &point));
        EXPECT_EQ(point.x, 13);
        EXPECT_EQ(point.y, -7);
    }
    // The view's whole window, in the MDI client's coordinates, is where it was moved.
    RECT outer;
    ASSERT_TRUE(GetWindowRect(view.hwnd, &outer));
    // GetWindowRect gives screen coordinates with border and caption included, so converting the
    // corner gives the position passed to MoveWindow, not that of the view's client area.
    POINT corner{outer.left, outer.top};
    ASSERT_TRUE(ScreenToClient(desktop.frame.mdiClient, &corner));
    EXPECT_EQ(corner.x, 70);
    EXPECT_EQ(corner.y, 40);
    DestroyWindow(view.hwnd);
    POINT untouched{1, 2};
    EXPECT_FALSE(ScreenToClient(view.hwnd, &untouched));
    EXPECT_EQ(untouched.x, 1);
}

TEST_F(WindowTest, PlacementGivesTheNormalPlaceOfAMaximisedFrame) {
    const HWND frame = desktop.frame.hwnd;
    WINDOWPLACEMENT placement;
    ASSERT_TRUE(GetWindowPlacement(frame, &placement));
    EXPECT_EQ(placement.showCmd, static_cast<UINT>(SW_SHOWMAXIMIZED));
    // While the frame is maximised, this rectangle must still hold the place and outer size it was
    // created with, not the area it covers now.
    const RECT normal = placement.rcNormalPosition;
    EXPECT_EQ(normal.left, desktop.frame.x);
    EXPECT_EQ(normal.top, desktop.frame.y);
    EXPECT_EQ(normal.right - normal.left, desktop.frame.outerWidth);
    EXPECT_EQ(normal.bottom - normal.top, desktop.frame.outerHeight);
    ShowWindow(frame, SW_RESTORE);
    MoveWindow(frame, 20, 30, 500, 400, TRUE);
    harness::pump();
    ASSERT_TRUE(GetWindowPlacement(frame, &placement));
    EXPECT_EQ(placement.showCmd, static_cast<UINT>(SW_SHOWNORMAL));
    const QWidget* outer = outerWidget(frame);
    EXPECT_EQ(placement.rcNormalPosition.left, outer->frameGeometry().left());
    EXPECT_EQ(placement.rcNormalPosition.right - placement.rcNormalPosition.left, outer->width());
    // The MDI client is a valid window, yet has no placement to give, so the call is refused.
    EXPECT_FALSE(GetWindowPlacement(desktop.frame.mdiClient, &placement));
}

} // namespace
