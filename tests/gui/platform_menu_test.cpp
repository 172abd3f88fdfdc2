// Menus: commands from the menu bar, check marks, items added and removed while the program
// runs, and the pop-up menu at a point.
#include "editor/command_ids.h"
#include "platform/startup.h"
#include "support/window_harness.h"

#include <QAction>
#include <QApplication>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using namespace platform;
using harness::received;

namespace {

// Checks that the menus Qt shows and the Win32-style menu calls that change them stay in step.
// Tests find an item by its command number with menuAction() or a whole pop-up with popupWidget(),
// change it through calls such as CheckMenuItem or InsertMenuA, and compare the QAction with what
// the menu calls report. Choosing an item posts WM_COMMAND, so the tests pump before they read the
// log. TrackPopupMenu returns only once its menu has closed, so the pop-up tests queue their click
// beforehand.
class MenuTest : public ::testing::Test {
protected:
    // The test framework builds a new fixture for each test, so each one works on a desktop of its
    // own.
    harness::Desktop desktop;
};

TEST_F(MenuTest, FrameShowsTheMainMenu) {
    auto* frame = static_cast<QMainWindow*>(outerWidget(desktop.frame.hwnd));
    QStringList titles;
    for (QAction* action : frame->menuBar()->actions())
        titles << action->text();
    EXPECT_EQ(titles, (QStringList{"&Fichier", "&Edition", "&Affichage", "&Vues", "&Creations",
                                   "&Shape", "Ac&tion", "&?"}));
    QStringList views;
    // Positions count from 0, so 3 is "&Vues" in the list above. Its two separators come out as
    // empty texts.
    for (QAction* action : popupWidget(GetSubMenu(GetMenu(desktop.frame.hwnd), 3))->actions())
        views << action->text();
    EXPECT_EQ(views,
              (QStringList{"&Dessus", "&Bas", "D&roite", "&Gauche", "D&evant", "Derr&ière", "",
                           "&Perspective", "", "&Ouvrir toutes les vues", "Di&sposer les vues"}));
    // Children carry no menu of their own.
    EXPECT_EQ(GetMenu(desktop.openView(0, "Dessus").hwnd), nullptr);
}

TEST_F(MenuTest, ChoosingAnItemPostsItsCommandToTheFrame) {
    QAction* item = menuAction(GetMenu(desktop.frame.hwnd), LoadCommand);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->text(), "&Charger...");
    item->trigger();
    // Still empty before the pump: the command is queued, not handled inside trigger().
    EXPECT_TRUE(received(WM_COMMAND).empty());
    harness::pump();
    const auto commands = received(WM_COMMAND);
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_EQ(commands[0].window, desktop.frame.hwnd);
    // The whole wParam is compared, so its high word must be 0, as it is for a command from a
    // menu.
    EXPECT_EQ(commands[0].wParam, static_cast<WPARAM>(LoadCommand));
    EXPECT_EQ(commands[0].lParam, 0);
    EXPECT_TRUE(commands[0].posted);
}

TEST_F(MenuTest, CheckMarksFollowCheckMenuItemOnly) {
    const HMENU menu = GetMenu(desktop.frame.hwnd);
    QAction* rulers = menuAction(menu, RulesCommand);
    EXPECT_FALSE(rulers->isChecked());
    // CheckMenuItem returns the state before the call, so the first marking reports MF_UNCHECKED
    // and the later unmarking MF_CHECKED.
    EXPECT_EQ(CheckMenuItem(menu, RulesCommand, MF_BYCOMMAND | MF_CHECKED), MF_UNCHECKED);
    EXPECT_TRUE(rulers->isChecked());
    rulers->trigger(); // choosing it leaves the mark as the program set it
    EXPECT_TRUE(rulers->isChecked());
    EXPECT_EQ(CheckMenuItem(menu, RulesCommand, MF_BYCOMMAND | MF_UNCHECKED), MF_CHECKED);
    EXPECT_FALSE(rulers->isChecked());
    // Qt flips a checkable action when it is triggered, so this covers the other direction: an
    // unmarked item must not gain a mark by being chosen.
    menuAction(menu, TopViewCommand)->trigger();
    EXPECT_FALSE(menuAction(menu, TopViewCommand)->isChecked());

    desktop.frame.checkMenuItem(MouseAxesCommand);
    desktop.frame.checkMenuItem(49999); // not in the menu: nothing changes
    desktop.frame.uncheckMenuItem(49999);
    EXPECT_EQ(CheckMenuItem(menu, 49999, MF_BYCOMMAND | MF_CHECKED), 0xFFFFFFFFu);
    // Gathers the marks of all the pop-ups directly under the bar. The ruler mark was taken off
    // again and the unknown number changed nothing, so a single item may remain.
    QStringList checked;
    for (QAction* bar :
         static_cast<QMainWindow*>(outerWidget(desktop.frame.hwnd))->menuBar()->actions())
        for (QAction* action : bar->menu()->actions())
            if (action->isChecked())
                checked << action->text();
    EXPECT_EQ(checked, QStringList{"&Axe de la souris"});
}

// "Fichier" as Qt shows it, separators as "-", and as the menu records it.
QStringList shownTexts(HMENU menu) {
    QStringList texts;
    for (QAction* action : popupWidget(menu)->actions())
        texts << (action->isSeparator() ? QStringLiteral("-") : action->text());
    return texts;
}

// Reads the menu back through GetMenuItemCount, GetMenuItemID and GetMenuStringA, in the same form
// as shownTexts(), so that the two lists can be compared directly.
QStringList recordedTexts(HMENU menu) {
    QStringList texts;
    for (int position = 0; position < GetMenuItemCount(menu); ++position) {
        // A separator reports number 0. A pop-up reports 0xFFFFFFFF and would go on to the text
        // below.
        if (GetMenuItemID(menu, position) == 0) {
            texts << "-";
            continue;
        }
        // Holds 63 characters and the terminator; a longer item text would be cut and no longer
        // match the shown one.
        char text[64];
        GetMenuStringA(menu, static_cast<UINT>(position), text, sizeof text, MF_BYPOSITION);
        texts << QString::fromUtf8(text);
    }
    return texts;
}

TEST_F(MenuTest, ItemsAddedAndRemovedWhileRunningAreShownWhereTheyAreRecorded) {
    const HMENU bar = GetMenu(desktop.frame.hwnd);
    const HMENU file = GetSubMenu(bar, 0);
    // Five commands, a separator at position 5 and "&Quitter" at position 6.
    ASSERT_EQ(GetMenuItemCount(file), 7);
    EXPECT_EQ(GetMenuItemID(file, 6), 40001u);
    EXPECT_EQ(GetMenuItemID(file, 5), 0u);
    EXPECT_EQ(GetMenuItemID(bar, 0), 0xFFFFFFFFu); // a pop-up
    // Position 7 is one past the last item and gives the same value as a pop-up.
    EXPECT_EQ(GetMenuItemID(file, 7), 0xFFFFFFFFu);
    // Goes in before position 6 and pushes "&Quitter" to 7. The separator inserted next at 7 then
    // pushes it to 8, and position 99, beyond the end, appends "fin" at 9.
    ASSERT_TRUE(InsertMenuA(file, 6, MF_BYPOSITION | MF_STRING, 40090, "&1 maison.KVL"));
    ASSERT_TRUE(InsertMenuA(file, 7, MF_BYPOSITION | MF_SEPARATOR, 0, nullptr));
    ASSERT_TRUE(InsertMenuA(file, 99, MF_BYPOSITION | MF_STRING, 40091, "fin"));
    // Under MF_BYCOMMAND the 0 is a command number, not the first position. It must find nothing,
    // although separators report 0 as their number.
    EXPECT_FALSE(InsertMenuA(file, 0, MF_BYCOMMAND | MF_STRING, 40092, "x"));
    const QStringList expected{
        "&Nouveau", "&Sauvegarder...", "&Charger...", "&Importer...", "&Exporter...",
        "-",        "&1 maison.KVL",   "-",           "&Quitter",     "fin"};
    EXPECT_EQ(shownTexts(file), expected);
    EXPECT_EQ(recordedTexts(file), expected);
    // Called on the bar although the item sits in a pop-up, so the search by number has to go down
    // into the pop-ups.
    EXPECT_TRUE(SetMenuItemTip(bar, 40090, "/tmp/maison.KVL"));
    EXPECT_FALSE(SetMenuItemTip(bar, 49999, "x"));
    EXPECT_EQ(menuAction(bar, 40090)->toolTip(), "/tmp/maison.KVL");
    // A QMenu does not show the tips of its actions unless this is switched on.
    EXPECT_TRUE(popupWidget(file)->toolTipsVisible());

    harness::log().clear();
    menuAction(bar, 40090)->trigger();
    harness::pump();
    ASSERT_EQ(received(WM_COMMAND, desktop.frame.hwnd).size(), 1u);
    EXPECT_EQ(received(WM_COMMAND, desktop.frame.hwnd)[0].wParam, 40090u);

    EXPECT_TRUE(DeleteMenu(bar, 40090, MF_BYCOMMAND)); // found in its pop-up
    // The separator was at 7 until the item before it was deleted, so it is now found at 6.
    EXPECT_TRUE(DeleteMenu(file, 6, MF_BYPOSITION));   // the separator after it
    EXPECT_TRUE(DeleteMenu(file, 40091, MF_BYCOMMAND));
    EXPECT_FALSE(DeleteMenu(file, 40091, MF_BYCOMMAND));
    // The three additions are gone and seven items are left, so position 11 is past the end.
    EXPECT_FALSE(DeleteMenu(file, 11, MF_BYPOSITION));
    const QStringList before{"&Nouveau",     "&Sauvegarder...", "&Charger...",
                             "&Importer...", "&Exporter...",    "-",
                             "&Quitter"};
    EXPECT_EQ(shownTexts(file), before);
    EXPECT_EQ(recordedTexts(file), before);
    EXPECT_EQ(menuAction(bar, 40090), nullptr);
}

TEST_F(MenuTest, GetMenuStringCopiesTheTextCutToTheBuffer) {
    const HMENU bar = GetMenu(desktop.frame.hwnd);
    // Filled beforehand, so that a call which wrote nothing would leave visible marks.
    char text[8] = "#######";
    // Without a buffer the full length comes back: "&Charger..." has 11 characters. With 8 bytes,
    // 7 characters and the terminator fit, and the result is the number copied.
    EXPECT_EQ(GetMenuStringA(bar, 40047, nullptr, 0, MF_BYCOMMAND), 11);
    EXPECT_EQ(GetMenuStringA(bar, 40047, text, sizeof text, MF_BYCOMMAND), 7);
    EXPECT_STREQ(text, "&Charge");
    EXPECT_EQ(GetMenuStringA(bar, 49999, text, sizeof text, MF_BYCOMMAND), 0);
    EXPECT_EQ(GetMenuStringA(bar, 0, text, sizeof text, MF_BYPOSITION), 7);
    EXPECT_STREQ(text, "&Fichie");
}

// A greyed item shows disabled and posts nothing; its text and number can change.
TEST_F(MenuTest, ItemsAreGreyedEnabledAndRenamed) {
    const HMENU menu = GetMenu(desktop.frame.hwnd);
    QAction* copy = menuAction(menu, 40041);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(EnableMenuItem(menu, 40041, MF_BYCOMMAND | MF_GRAYED), MF_ENABLED);
    EXPECT_FALSE(copy->isEnabled());
    EXPECT_EQ(GetMenuState(menu, 40041, MF_BYCOMMAND), MF_GRAYED);
    // Triggers the action directly, so the greyed state itself has to stop the command.
    copy->trigger();
    harness::pump();
    EXPECT_TRUE(received(WM_COMMAND).empty());

    // The test goes on using the same copy pointer, so ModifyMenuA has to change the action in
    // place and not put a new one there.
    EXPECT_TRUE(ModifyMenuA(menu, 40041, MF_BYCOMMAND | MF_STRING, 40041, "Copier tout"));
    EXPECT_EQ(copy->text(), "Copier tout");
    EXPECT_TRUE(copy->isEnabled()) << "ModifyMenuA without MF_GRAYED enables";
    char text[8];
    EXPECT_EQ(GetMenuStringA(menu, 40041, text, sizeof text, MF_BYCOMMAND), 7); // cut to the buffer
    EXPECT_STREQ(text, "Copier ");
    copy->trigger();
    harness::pump();
    ASSERT_EQ(received(WM_COMMAND).size(), 1u);
    EXPECT_EQ(received(WM_COMMAND)[0].wParam, 40041u);

    // MF_STRING is 0, so leaving it out still sets the text; MF_GRAYED disables the item in the
    // same call.
    EXPECT_TRUE(ModifyMenuA(menu, 40041, MF_BYCOMMAND | MF_GRAYED, 40041, "Copie grise"));
    EXPECT_FALSE(copy->isEnabled());
    EXPECT_EQ(copy->text(), "Copie grise");
    EXPECT_EQ(EnableMenuItem(menu, 40041, MF_BYCOMMAND | MF_ENABLED), MF_GRAYED);
    EXPECT_TRUE(copy->isEnabled());

    // No such item, a separator, a pop-up: nothing changes.
    EXPECT_EQ(EnableMenuItem(menu, 49999, MF_BYCOMMAND | MF_GRAYED), 0xFFFFFFFFu);
    EXPECT_FALSE(ModifyMenuA(menu, 49999, MF_BYCOMMAND, 49999, "x"));
    // Position 0 of the bar is the "&Fichier" pop-up, not a command item.
    EXPECT_FALSE(ModifyMenuA(menu, 0, MF_BYPOSITION, 1, "x"));
    EXPECT_FALSE(ModifyMenuA(menu, 40041, MF_BYCOMMAND, 40041, nullptr));
    EXPECT_EQ(GetMenuState(menu, 49999, MF_BYCOMMAND), 0xFFFFFFFFu);
    EXPECT_EQ(GetMenuStringA(menu, 49999, text, sizeof text, MF_BYCOMMAND), 0);
}

// One click on the pop-up: flags are added to those of TrackPopupMenu, and chosen tells whether a
// click with button must produce the command.
struct PopupCase {
    UINT flags;
    Qt::MouseButton button;
    bool chosen;
};

// MenuTest already derives from ::testing::Test, so only the parameter interface is added;
// TestWithParam would bring in that base a second time.
class PopupTest : public MenuTest, public ::testing::WithParamInterface<PopupCase> {};

// The pop-up is centred on the point; an item clicked with a button it accepts comes back
// to the owner as WM_COMMAND.
TEST_P(PopupTest, OpensAroundThePointAndChoosesWithTheAllowedButtons) {
    const PopupCase c = GetParam();
    const HWND view = desktop.openView(0, "Dessus").hwnd;
    harness::pump();
    harness::log().clear();
    const HMENU popup = GetSubMenu(LoadMenuA(processInstance(), "SUBMENU1"), 0);
    ASSERT_NE(popup, nullptr);
    const QPoint at = harness::onScreen(view, QPoint(120, 130));
    QRect shown;
    // Queued before the menu opens, because TrackPopupMenu blocks until it is closed; the timer
    // fires in the loop that runs meanwhile. The captured locals are still alive at that point.
    QTimer::singleShot(0, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr);
        shown = menu->geometry();
        QAction* fence = nullptr;
        for (QAction* action : menu->actions())
            if (action->text() == "F&ence")
                fence = action;
        ASSERT_NE(fence, nullptr);
        QTest::mouseClick(menu, c.button, Qt::NoModifier, menu->actionGeometry(fence).center());
        // A click with a button that is not accepted leaves the menu open, and TrackPopupMenu
        // would then never return.
        if (menu->isVisible())
            menu->close();
    });
    EXPECT_TRUE(TrackPopupMenu(popup, c.flags | TPM_CENTERALIGN | TPM_VCENTERALIGN, at.x(), at.y(),
                               0, view, nullptr));
    // One pixel of slack, since QRect::center() rounds for even sizes: a width of 100 starting at
    // 0 has its centre at 49.
    EXPECT_LE(std::abs(shown.center().x() - at.x()), 1);
    EXPECT_LE(std::abs(shown.center().y() - at.y()), 1);
    harness::pump();
    const auto commands = received(WM_COMMAND);
    if (c.chosen) {
        ASSERT_EQ(commands.size(), 1u);
        EXPECT_EQ(commands[0].window, view);
        EXPECT_EQ(commands[0].wParam, static_cast<WPARAM>(FenceCommand));
    } else {
        EXPECT_TRUE(commands.empty());
    }
}

// With no flag only the left button chooses; TPM_RIGHTBUTTON adds the right one and keeps the
// left.
INSTANTIATE_TEST_SUITE_P(Buttons, PopupTest,
                         ::testing::Values(PopupCase{0, Qt::LeftButton, true},
                                           PopupCase{0, Qt::RightButton, false},
                                           PopupCase{TPM_RIGHTBUTTON, Qt::RightButton, true},
                                           PopupCase{TPM_RIGHTBUTTON, Qt::LeftButton, true}));

} // namespace
