// Accelerator tables: a key with exactly its modifiers becomes its row's command, sent to
// the window; the menus show the keys beside the items.
#include "platform/accelerators.h"
#include "platform/startup.h"
#include "support/window_harness.h"

#include <QAction>

#include <gtest/gtest.h>

#include <array>

using namespace platform;
using harness::received;

namespace {

// Feeds hand-built key messages to an accelerator table and checks which WM_COMMAND the frame
// window receives, then checks the shortcuts that the same table puts on the menu items. Both
// tests register one array of rows and load it again by name, and the fixture gives each test its
// own desktop, whose frame is both the target window and the owner of the menu. The harness log
// collects what the windows receive, so it is emptied before each translated key.
class AcceleratorTest : public ::testing::Test {
protected:
    harness::Desktop desktop;
};

// The order of the rows matters to the menu test: 40045 has two keys, and Ctrl+N, the earlier row,
// is the one shown. 'Z' stands in two rows that differ only by Shift, so a match that ignored
// Shift would send the wrong command for one of them.
constexpr std::array rows{
    ACCEL{FVIRTKEY | FCONTROL, 'N', 40045},
    ACCEL{FVIRTKEY | FCONTROL | FSHIFT, 'Z', 40050},
    ACCEL{FVIRTKEY, static_cast<WORD>(VK_DELETE), 40044},
    ACCEL{FVIRTKEY | FCONTROL, 'Y', 40051},
    ACCEL{FVIRTKEY | FCONTROL, 'Z', 40052},
    ACCEL{FVIRTKEY | FCONTROL, 'M', 40045}, // a second key for the same command
};

TEST_F(AcceleratorTest, AKeyWithExactlyItsModifiersSendsItsCommand) {
    registerAcceleratorTable("TEST_ACCEL", rows);
    const HACCEL table = LoadAcceleratorsA(processInstance(), "TEST_ACCEL");
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(LoadAcceleratorsA(processInstance(), "NO_SUCH_TABLE"), nullptr);
    struct Case {
        UINT message;
        WPARAM key;
        DWORD held;
        int command; // 0: not an accelerator
    };
    const Case cases[] = {
        {WM_KEYDOWN, 'N', MK_CONTROL, 40045},
        {WM_KEYDOWN, 'M', MK_CONTROL, 40045},
        {WM_KEYDOWN, 'N', 0, 0},
        {WM_KEYDOWN, 'N', MK_CONTROL | MK_SHIFT, 0},
        {WM_KEYUP, 'N', MK_CONTROL, 0},
        {WM_KEYDOWN, 'Z', MK_CONTROL, 40052},
        {WM_KEYDOWN, 'Z', MK_CONTROL | MK_SHIFT, 40050},
        {WM_KEYDOWN, 'Y', MK_CONTROL, 40051},
        {WM_KEYDOWN, VK_DELETE, 0, 40044},
        {WM_KEYDOWN, VK_DELETE, MK_SHIFT, 0},
        {WM_CHAR, 'N', MK_CONTROL, 0},
    };
    for (const Case& entry : cases) {
        SCOPED_TRACE(entry.key);
        harness::log().clear();
        MSG message;
        message.hwnd = desktop.frame.hwnd;
        message.message = entry.message;
        message.wParam = entry.key;
        message.keyState = entry.held;
        // A refused key must both return 0 and leave no command in the log. A matched one is sent,
        // not posted, so it is in the log without running the message loop.
        EXPECT_EQ(TranslateAcceleratorA(desktop.frame.hwnd, table, &message),
                  entry.command != 0 ? 1 : 0);
        const auto commands = received(WM_COMMAND, desktop.frame.hwnd);
        if (entry.command != 0) {
            ASSERT_EQ(commands.size(), 1u);
            EXPECT_EQ(commands[0].wParam, static_cast<WPARAM>(entry.command));
            EXPECT_FALSE(commands[0].posted);
        } else {
            EXPECT_TRUE(commands.empty());
        }
    }
    // Ctrl+N matches a row, so the two zeros below come from the null table and the null window
    // alone.
    MSG key;
    key.message = WM_KEYDOWN;
    key.wParam = 'N';
    key.keyState = MK_CONTROL;
    EXPECT_EQ(TranslateAcceleratorA(desktop.frame.hwnd, nullptr, &key), 0);
    EXPECT_EQ(TranslateAcceleratorA(nullptr, table, &key), 0);
}

TEST_F(AcceleratorTest, TheMenuShowsTheFirstKeyOfEachCommand) {
    ASSERT_TRUE(loadFrenchTranslations());
    registerAcceleratorTable("TEST_ACCEL", rows);
    const HMENU menu = GetMenu(desktop.frame.hwnd);
    showAccelerators(menu, LoadAcceleratorsA(processInstance(), "TEST_ACCEL"));
    EXPECT_EQ(menuAction(menu, 40045)->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_N));
    // The French name of the Delete key comes from the translations loaded at the start of the
    // test.
    EXPECT_EQ(menuAction(menu, 40044)->shortcut().toString(QKeySequence::NativeText), "Suppr");
    EXPECT_TRUE(menuAction(menu, 40046)->shortcut().isEmpty());
    // The texts are the items' own.
    EXPECT_EQ(menuAction(menu, 40045)->text(), "&Nouveau");
}

} // namespace
