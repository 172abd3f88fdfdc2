// Menus: commands from the menu bar, check marks and the pop-up menu at a point.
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

class MenuTest : public ::testing::Test {
protected:
    harness::Desktop desktop;
};

TEST_F(MenuTest, FrameShowsTheMainMenu) {
    auto* frame = static_cast<QMainWindow*>(outerWidget(desktop.frame.hwnd));
    QStringList titles;
    for (QAction* action : frame->menuBar()->actions())
        titles << action->text();
    EXPECT_EQ(titles, (QStringList{"Fichier", "Edition", "Affichage", "Vues", "Creations", "Shape",
                                   "Action", "?"}));
    QStringList views;
    for (QAction* action : popupWidget(GetSubMenu(GetMenu(desktop.frame.hwnd), 3))->actions())
        views << action->text();
    EXPECT_EQ(views, (QStringList{"Dessus", "Bas", "Droite", "Gauche", "Devant", "Derrière", "",
                                  "Perspective"}));
    // Children carry no menu of their own.
    EXPECT_EQ(GetMenu(desktop.openView(0, "Dessus").hwnd), nullptr);
}

TEST_F(MenuTest, ChoosingAnItemPostsItsCommandToTheFrame) {
    QAction* item = menuAction(GetMenu(desktop.frame.hwnd), 40047);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->text(), "Charger...");
    item->trigger();
    EXPECT_TRUE(received(WM_COMMAND).empty());
    harness::pump();
    const auto commands = received(WM_COMMAND);
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_EQ(commands[0].window, desktop.frame.hwnd);
    EXPECT_EQ(commands[0].wParam, 40047u);
    EXPECT_EQ(commands[0].lParam, 0);
    EXPECT_TRUE(commands[0].posted);
}

TEST_F(MenuTest, CheckMarksFollowCheckMenuItemOnly) {
    const HMENU menu = GetMenu(desktop.frame.hwnd);
    QAction* rulers = menuAction(menu, 40037);
    EXPECT_FALSE(rulers->isChecked());
    EXPECT_EQ(CheckMenuItem(menu, 40037, MF_BYCOMMAND | MF_CHECKED), MF_UNCHECKED);
    EXPECT_TRUE(rulers->isChecked());
    rulers->trigger(); // choosing it leaves the mark as the program set it
    EXPECT_TRUE(rulers->isChecked());
    EXPECT_EQ(CheckMenuItem(menu, 40037, MF_BYCOMMAND | MF_UNCHECKED), MF_CHECKED);
    EXPECT_FALSE(rulers->isChecked());
    menuAction(menu, 40002)->trigger();
    EXPECT_FALSE(menuAction(menu, 40002)->isChecked());

    desktop.frame.checkMenuItem(40036);
    desktop.frame.checkMenuItem(49999); // not in the menu: nothing changes
    desktop.frame.uncheckMenuItem(49999);
    EXPECT_EQ(CheckMenuItem(menu, 49999, MF_BYCOMMAND | MF_CHECKED), 0xFFFFFFFFu);
    QStringList checked;
    for (QAction* bar :
         static_cast<QMainWindow*>(outerWidget(desktop.frame.hwnd))->menuBar()->actions())
        for (QAction* action : bar->menu()->actions())
            if (action->isChecked())
                checked << action->text();
    EXPECT_EQ(checked, QStringList{"Axe de la souris"});
}

// A greyed item shows disabled and posts nothing; its text and number can change.
TEST_F(MenuTest, ItemsAreGreyedEnabledAndRenamed) {
    const HMENU menu = GetMenu(desktop.frame.hwnd);
    QAction* copy = menuAction(menu, 40041);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(EnableMenuItem(menu, 40041, MF_BYCOMMAND | MF_GRAYED), MF_ENABLED);
    EXPECT_FALSE(copy->isEnabled());
    EXPECT_EQ(GetMenuState(menu, 40041, MF_BYCOMMAND), MF_GRAYED);
    copy->trigger();
    harness::pump();
    EXPECT_TRUE(received(WM_COMMAND).empty());

    EXPECT_TRUE(ModifyMenuA(menu, 40041, MF_BYCOMMAND | MF_STRING, 40041, "Copier tout"));
    EXPECT_EQ(copy->text(), "Copier tout");
    EXPECT_TRUE(copy->isEnabled()) << "ModifyMenuA without MF_GRAYED enables";
    char text[8];
    EXPECT_EQ(GetMenuStringA(menu, 40041, text, sizeof text, MF_BYCOMMAND), 11);
    EXPECT_STREQ(text, "Copier ");
    copy->trigger();
    harness::pump();
    ASSERT_EQ(received(WM_COMMAND).size(), 1u);
    EXPECT_EQ(received(WM_COMMAND)[0].wParam, 40041u);

    EXPECT_TRUE(ModifyMenuA(menu, 40041, MF_BYCOMMAND | MF_GRAYED, 40041, "Copie grise"));
    EXPECT_FALSE(copy->isEnabled());
    EXPECT_EQ(copy->text(), "Copie grise");
    EXPECT_EQ(EnableMenuItem(menu, 40041, MF_BYCOMMAND | MF_ENABLED), MF_GRAYED);
    EXPECT_TRUE(copy->isEnabled());

    // No such item, a separator, a pop-up: nothing changes.
    EXPECT_EQ(EnableMenuItem(menu, 49999, MF_BYCOMMAND | MF_GRAYED), 0xFFFFFFFFu);
    EXPECT_FALSE(ModifyMenuA(menu, 49999, MF_BYCOMMAND, 49999, "x"));
    EXPECT_FALSE(ModifyMenuA(menu, 0, MF_BYPOSITION, 1, "x"));
    EXPECT_FALSE(ModifyMenuA(menu, 40041, MF_BYCOMMAND, 40041, nullptr));
    EXPECT_EQ(GetMenuState(menu, 49999, MF_BYCOMMAND), 0xFFFFFFFFu);
    EXPECT_EQ(GetMenuStringA(menu, 49999, text, sizeof text, MF_BYCOMMAND), 0);
}

struct PopupCase {
    UINT flags;
    Qt::MouseButton button;
    bool chosen;
};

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
    QTimer::singleShot(0, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr);
        shown = menu->geometry();
        QAction* fence = nullptr;
        for (QAction* action : menu->actions())
            if (action->text() == "Fence")
                fence = action;
        ASSERT_NE(fence, nullptr);
        QTest::mouseClick(menu, c.button, Qt::NoModifier, menu->actionGeometry(fence).center());
        if (menu->isVisible())
            menu->close();
    });
    EXPECT_TRUE(TrackPopupMenu(popup, c.flags | TPM_CENTERALIGN | TPM_VCENTERALIGN, at.x(), at.y(),
                               0, view, nullptr));
    EXPECT_LE(std::abs(shown.center().x() - at.x()), 1);
    EXPECT_LE(std::abs(shown.center().y() - at.y()), 1);
    harness::pump();
    const auto commands = received(WM_COMMAND);
    if (c.chosen) {
        ASSERT_EQ(commands.size(), 1u);
        EXPECT_EQ(commands[0].window, view);
        EXPECT_EQ(commands[0].wParam, 40033u);
    } else {
        EXPECT_TRUE(commands.empty());
    }
}

INSTANTIATE_TEST_SUITE_P(Buttons, PopupTest,
                         ::testing::Values(PopupCase{0, Qt::LeftButton, true},
                                           PopupCase{0, Qt::RightButton, false},
                                           PopupCase{TPM_RIGHTBUTTON, Qt::RightButton, true},
                                           PopupCase{TPM_RIGHTBUTTON, Qt::LeftButton, true}));

} // namespace
