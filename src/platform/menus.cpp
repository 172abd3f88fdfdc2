// Menus from the registered templates: menu bars, pop-ups, check marks, the MDI window
// list and the pop-up menu at a point.
#include "platform/window_widgets.h"

#include <QAction>
#include <QMenuBar>

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>

namespace platform {

// The program's own state of one menu item. It is the authority for check mark, gray state and
// text; the Qt action is a view that can be destroyed and rebuilt from it.
struct MenuItemRecord {
    MenuTemplateItem::Kind kind = MenuTemplateItem::Kind::Command;
    std::string text;
    UINT command = 0;
    bool checked = false;
    bool grayed = false;
    bool windowListEntry = false; // added by the MDI client
    // Null unless the item opens a submenu; searches use this to decide whether to descend. The
    // menu it points to is held by menuTable(), not by this record.
    HMENU popup = nullptr;
    QKeySequence shortcut; // shown beside the item (platform/accelerators.h)
    std::string tip;
    // Turns null by itself when Qt destroys the action along with its widget, so code must test it
    // before use. It is null as well before any widget has been built.
    QPointer<QAction> action;
};

// What an HMENU points to. The items exist independently of any widget, so a menu can be changed
// before it is shown and between two showings.
struct MenuObject {
    std::vector<MenuItemRecord> items;
    HWND owner = nullptr; // where the commands go
    // Set by buildPopup to the latest Qt menu built for this object, and null again once that is
    // destroyed. A menu shown as a menu bar does not get one for its top level, only for its
    // pop-ups.
    QPointer<QMenu> widget;
};

namespace {

// Holds its own copy of the text, so the array passed to registerMenuTemplate need not outlive the
// call.
struct TemplateEntry {
    MenuTemplateItem::Kind kind;
    std::string text;
    UINT command;
};

// A local static is constructed on first use, so templates can be registered during static
// initialization of other source files, whatever the order.
std::map<std::string, std::vector<TemplateEntry>>& menuTemplates() {
    static std::map<std::string, std::vector<TemplateEntry>> templates;
    return templates;
}

// Menus live until the program ends (their handles are never freed).
std::vector<std::unique_ptr<MenuObject>>& menuTable() {
    // Each object is allocated separately, so growing the vector moves only the owning pointers
    // and handles already given out stay valid.
    static std::vector<std::unique_ptr<MenuObject>> table;
    return table;
}

HMENU newMenu() {
    menuTable().push_back(std::make_unique<MenuObject>());
    return menuTable().back().get();
}

// Builds the menu from entries[at...] up to its End entry (or the end of the data).
HMENU buildMenu(const std::vector<TemplateEntry>& entries, std::size_t& at) {
    // `at` is shared by reference with the recursive calls. For Popup, Command, End, Command the
    // outer call reads entry 0, the inner one reads 1 and stops after 2, and the outer one goes on
    // at 3.
    const HMENU menu = newMenu();
    while (at < entries.size()) {
        const TemplateEntry& entry = entries[at++];
        if (entry.kind == MenuTemplateItem::Kind::End)
            break;
        MenuItemRecord item;
        item.kind = entry.kind;
        item.text = entry.text;
        item.command = entry.command;
        if (entry.kind == MenuTemplateItem::Kind::Popup)
            item.popup = buildMenu(entries, at);
        menu->items.push_back(std::move(item));
    }
    return menu;
}

// Each submenu keeps its own owner, because a command is posted to the owner of the menu that
// directly holds it. The whole tree therefore has to be updated together.
void setOwner(HMENU menu, HWND owner) {
    menu->owner = owner;
    for (const MenuItemRecord& item : menu->items)
        if (item.popup != nullptr)
            setOwner(item.popup, owner);
}

// Brings the Qt action in line with the record; does nothing while the item has no action, since
// fillWidget calls this again when one is built.
void showCheck(const MenuItemRecord& item) {
    if (item.action == nullptr)
        return;
    // Only a checked item shows the room for a mark: as in the menus of this window system.
    item.action->setCheckable(item.checked);
    item.action->setChecked(item.checked);
}

void showEnabled(const MenuItemRecord& item) {
    if (item.action != nullptr)
        item.action->setEnabled(!item.grayed);
}

QString itemText(const std::string& text) {
    return QString::fromUtf8(text.c_str());
}

// Declared ahead because fillWidget and buildPopup call each other for nested menus, and the
// handler in commandAction searches with findCommand.
QMenu* buildPopup(HMENU menu, QWidget* parent, bool rightButtonChooses);
MenuItemRecord* findCommand(HMENU menu, UINT command);

// The Qt action of a command entry of `menu`: choosing it posts the command to the menu's
// owner and leaves the check mark as the program set it.
QAction* commandAction(HMENU menu, const MenuItemRecord& item, QWidget* widget) {
    auto* action = new QAction(itemText(item.text), widget);
    if (!item.tip.empty()) {
        action->setToolTip(itemText(item.tip));
        // The cast gives null for a menu bar, which has no such setting. Qt menus do not show the
        // tips of their actions unless this is turned on.
        if (auto* menuWidget = qobject_cast<QMenu*>(widget))
            menuWidget->setToolTipsVisible(true);
    }
    if (!item.shortcut.isEmpty()) {
        // Shown by the menu; only the open menu itself reacts to it.
        action->setShortcut(item.shortcut);
        // Limits the key to the widget holding the action. With Qt's default context, the key
        // would trigger the action from anywhere in the window.
        action->setShortcutContext(Qt::WidgetShortcut);
    }
    widget->addAction(action);
    const UINT command = item.command;
    // Captures the command number rather than a pointer to the record, because inserting or
    // deleting items moves the records. The menu pointer can be kept, as menu objects are not
    // freed. With the action as context object, the connection ends when the action is destroyed.
    QObject::connect(action, &QAction::triggered, action, [menu, command] {
        const MenuItemRecord* chosen = findCommand(menu, command);
        if (chosen != nullptr && chosen->grayed)
            return;
        // Qt flips a checkable action before emitting triggered, so the mark is put back to what
        // the record says. The program changes it through CheckMenuItem.
        if (chosen != nullptr)
            showCheck(*chosen);
        // The owner is read when the item is chosen, not when the action is made, so a later
        // setOwner takes effect. By then the window may be gone, and the command is dropped.
        if (liveWindow(menu->owner) != nullptr)
            postMessage(menu->owner, WM_COMMAND, command, 0);
    });
    return action;
}

// Fills the Qt menu (or bar) with the items; commands are posted to the menu's owner.
void fillWidget(HMENU menu, QWidget* widget, bool rightButtonChooses) {
    for (MenuItemRecord& item : menu->items) {
        QAction* action = nullptr;
        switch (item.kind) {
        case MenuTemplateItem::Kind::Separator:
            action = new QAction(widget);
            action->setSeparator(true);
            widget->addAction(action);
            break;
        case MenuTemplateItem::Kind::Popup: {
            QMenu* sub = buildPopup(item.popup, widget, rightButtonChooses);
            sub->setTitle(itemText(item.text));
            // A submenu appears in its parent through the action Qt creates for it, so checking or
            // graying the popup item works on that action like on any other.
            action = sub->menuAction();
            widget->addAction(action);
            break;
        }
        default:
            action = commandAction(menu, item, widget);
            break;
        }
        // Stored before the two calls below, which reach the widget through this pointer and would
        // otherwise do nothing.
        item.action = action;
        showCheck(item);
        showEnabled(item);
    }
}

QMenu* buildPopup(HMENU menu, QWidget* parent, bool rightButtonChooses) {
    auto* popup = new PopupMenu();
    // The window flags are passed along because setParent without them clears them, and the menu
    // would become an embedded child instead of a pop-up window. With a parent, the submenu is
    // destroyed together with the menu that opens it.
    if (parent != nullptr)
        popup->setParent(parent, popup->windowFlags());
    popup->rightButtonChooses = rightButtonChooses;
    fillWidget(menu, popup, rightButtonChooses);
    menu->widget = popup;
    return popup;
}

// Searches depth first in item order and returns the first match, so with duplicate numbers an
// item in an earlier submenu wins over a later one at this level. Popup and separator items are
// not matched. The pointer holds only until the items of that menu are inserted or erased.
MenuItemRecord* findCommand(HMENU menu, UINT command) {
    for (MenuItemRecord& item : menu->items) {
        if (item.kind == MenuTemplateItem::Kind::Command && item.command == command)
            return &item;
        if (item.popup != nullptr)
            if (MenuItemRecord* found = findCommand(item.popup, command))
                return found;
    }
    return nullptr;
}

} // namespace

// Registering a name again replaces the template. Menus already loaded keep their items, since
// buildMenu copies them.
void registerMenuTemplate(const char* name, std::span<const MenuTemplateItem> items) {
    std::vector<TemplateEntry> copy;
    copy.reserve(items.size());
    for (const MenuTemplateItem& item : items)
        copy.push_back({item.kind, item.text != nullptr ? item.text : "", item.command});
    menuTemplates()[name] = std::move(copy);
}

// Each call builds a new, independent menu, so changes to one do not show in another loaded from
// the same name. It has no owner until attachMenuBar or TrackPopupMenu sets one.
HMENU LoadMenuA(HINSTANCE, const char* name) {
    if (name == nullptr)
        return nullptr;
    const auto found = menuTemplates().find(name);
    if (found == menuTemplates().end())
        return nullptr;
    std::size_t at = 0;
    return buildMenu(found->second, at);
}

HMENU GetMenu(HWND window) {
    return liveWindow(window) != nullptr && window->kind == WindowKind::TopLevel ? window->menu
                                                                                 : nullptr;
}

// Gives null for a valid position too, when the item there is not a popup.
HMENU GetSubMenu(HMENU menu, int position) {
    if (menu == nullptr || position < 0 || static_cast<std::size_t>(position) >= menu->items.size())
        return nullptr;
    return menu->items[static_cast<std::size_t>(position)].popup;
}

// Returns the mark the item had before, or 0xFFFFFFFF when there is no such item or it is a
// separator. Popup items can be reached by position but not by command. Flags without MF_CHECKED
// clear the mark.
DWORD CheckMenuItem(HMENU menu, UINT item, UINT flags) {
    constexpr DWORD NoSuchItem = 0xFFFFFFFF;
    if (menu == nullptr)
        return NoSuchItem;
    MenuItemRecord* record = nullptr;
    if (flags & MF_BYPOSITION) {
        if (item < menu->items.size())
            record = &menu->items[item];
    } else {
        record = findCommand(menu, item);
    }
    if (record == nullptr || record->kind == MenuTemplateItem::Kind::Separator)
        return NoSuchItem;
    const DWORD previous = record->checked ? MF_CHECKED : MF_UNCHECKED;
    record->checked = (flags & MF_CHECKED) != 0;
    showCheck(*record);
    return previous;
}

int GetMenuItemCount(HMENU menu) {
    return menu != nullptr ? static_cast<int>(menu->items.size()) : -1;
}

// A separator gives 0, while a popup gives 0xFFFFFFFF, the same as a bad position; GetSubMenu
// tells those two apart.
UINT GetMenuItemID(HMENU menu, int position) {
    constexpr UINT NoCommand = 0xFFFFFFFF;
    if (menu == nullptr || position < 0 || static_cast<std::size_t>(position) >= menu->items.size())
        return NoCommand;
    const MenuItemRecord& item = menu->items[static_cast<std::size_t>(position)];
    switch (item.kind) {
    case MenuTemplateItem::Kind::Separator:
        return 0;
    case MenuTemplateItem::Kind::Command:
        return item.command;
    default:
        return NoCommand;
    }
}

// Inserts by position only. Apart from MF_BYPOSITION, MF_SEPARATOR is the one flag read: the new
// item starts enabled and unchecked.
BOOL InsertMenuA(HMENU menu, UINT position, UINT flags, UINT command, const char* text) {
    if (menu == nullptr || !(flags & MF_BYPOSITION))
        return FALSE;
    auto& items = menu->items;
    // A position past the end appends: 0xFFFFFFFF in a menu of three items becomes 3.
    const std::size_t at = std::min<std::size_t>(position, items.size());
    MenuItemRecord item;
    if (flags & MF_SEPARATOR) {
        item.kind = MenuTemplateItem::Kind::Separator;
    } else {
        item.text = text != nullptr ? text : "";
        item.command = command;
    }
    // Looked up before the record is inserted, while `at` still names the item that will follow.
    // Null means the end, which is also how insertAction takes it.
    QAction* before = at < items.size() ? items[at].action.data() : nullptr;
    if (QMenu* widget = menu->widget) {
        QAction* action = nullptr;
        if (item.kind == MenuTemplateItem::Kind::Separator) {
            action = new QAction(widget);
            action->setSeparator(true);
            widget->insertAction(before, action);
        } else {
            action = commandAction(menu, item, widget);
            // commandAction has already added the action at the end; taking it out and inserting
            // it before its successor puts it in place. Removing does not delete it, as the widget
            // remains its parent.
            widget->removeAction(action);
            widget->insertAction(before, action);
        }
        item.action = action;
    }
    items.insert(items.begin() + static_cast<std::ptrdiff_t>(at), std::move(item));
    return TRUE;
}

// By command, the item is searched for through the submenus and then deleted by its position in
// the menu that holds it. At most one item goes, and the positions of those after it drop by one.
BOOL DeleteMenu(HMENU menu, UINT item, UINT flags) {
    if (menu == nullptr)
        return FALSE;
    auto& items = menu->items;
    if (!(flags & MF_BYPOSITION)) {
        for (std::size_t index = 0; index < items.size(); ++index) {
            if (items[index].kind == MenuTemplateItem::Kind::Command &&
                items[index].command == item)
                return DeleteMenu(menu, static_cast<UINT>(index), MF_BYPOSITION);
            if (items[index].popup != nullptr && DeleteMenu(items[index].popup, item, flags))
                return TRUE;
        }
        return FALSE;
    }
    if (item >= items.size())
        return FALSE;
    if (QAction* action = items[item].action) {
        if (menu->widget != nullptr)
            menu->widget->removeAction(action);
        action->deleteLater(); // the menu may be showing it
    }
    // Only the record is erased. The menu object behind a popup item stays in menuTable(), so a
    // handle to it remains valid.
    items.erase(items.begin() + static_cast<std::ptrdiff_t>(item));
    return TRUE;
}

// Sets the tip of the first command with this number, looking into submenus on the way. The tip is
// kept in the record, so it also reaches widgets built later.
BOOL SetMenuItemTip(HMENU menu, UINT command, const char* tip) {
    if (menu == nullptr)
        return FALSE;
    for (MenuItemRecord& item : menu->items) {
        if (item.popup != nullptr && SetMenuItemTip(item.popup, command, tip))
            return TRUE;
        if (item.kind != MenuTemplateItem::Kind::Command || item.command != command)
            continue;
        item.tip = tip != nullptr ? tip : "";
        if (item.action != nullptr)
            item.action->setToolTip(itemText(item.tip));
        // Switched on but never off here, because other items of the same menu may still have
        // tips.
        if (menu->widget != nullptr && !item.tip.empty())
            menu->widget->setToolTipsVisible(true);
        return TRUE;
    }
    return FALSE;
}

// Lengths are in bytes of UTF-8, without the terminator. A null `text` asks for the full length.
int GetMenuStringA(HMENU menu, UINT item, char* text, int maxCount, UINT flags) {
    if (menu == nullptr)
        return 0;
    const MenuItemRecord* record = nullptr;
    if (flags & MF_BYPOSITION) {
        if (item < menu->items.size())
            record = &menu->items[item];
    } else {
        record = findCommand(menu, item);
    }
    if (record == nullptr || record->kind == MenuTemplateItem::Kind::Separator)
        return 0;
    const int length = static_cast<int>(record->text.size());
    if (text == nullptr)
        return length;
    if (maxCount <= 0)
        return 0;
    // One byte is kept for the terminator: "Open" with maxCount 3 copies "Op" and returns 2.
    const int copied = std::min(length, maxCount - 1);
    std::memcpy(text, record->text.data(), static_cast<std::size_t>(copied));
    text[copied] = '\0';
    return copied;
}

// Unlike SetMenuItemTip, this goes on after a match, so every item with the command, in any
// submenu, shows the keys.
void setMenuShortcut(HMENU menu, UINT command, const QKeySequence& keys) {
    if (menu == nullptr)
        return;
    for (MenuItemRecord& item : menu->items) {
        if (item.popup != nullptr)
            setMenuShortcut(item.popup, command, keys);
        if (item.kind != MenuTemplateItem::Kind::Command || item.command != command)
            continue;
        item.shortcut = keys;
        if (item.action != nullptr) {
            item.action->setShortcut(keys);
            item.action->setShortcutContext(Qt::WidgetShortcut);
        }
    }
}

namespace {

// The item named by number or by position, as CheckMenuItem finds it; null for none.
MenuItemRecord* itemOf(HMENU menu, UINT item, UINT flags) {
    if (menu == nullptr)
        return nullptr;
    if (flags & MF_BYPOSITION)
        return item < menu->items.size() ? &menu->items[item] : nullptr;
    return findCommand(menu, item);
}

} // namespace

// MF_GRAYED and MF_DISABLED are kept as one state, so the previous state returned is either
// MF_GRAYED or MF_ENABLED. Flags with neither of them enable the item.
DWORD EnableMenuItem(HMENU menu, UINT item, UINT flags) {
    MenuItemRecord* record = itemOf(menu, item, flags);
    if (record == nullptr || record->kind == MenuTemplateItem::Kind::Separator)
        return 0xFFFFFFFF;
    const DWORD previous = record->grayed ? MF_GRAYED : MF_ENABLED;
    record->grayed = (flags & (MF_GRAYED | MF_DISABLED)) != 0;
    showEnabled(*record);
    return previous;
}

BOOL ModifyMenuA(HMENU menu, UINT item, UINT flags, UINT newItem, const char* text) {
    MenuItemRecord* record = itemOf(menu, item, flags);
    if (record == nullptr || text == nullptr || record->kind != MenuTemplateItem::Kind::Command)
        return FALSE;
    record->command = newItem;
    record->text = text;
    // The gray state is replaced along with the text, so flags without MF_GRAYED or MF_DISABLED
    // enable an item that was grayed. Check mark, tip and shortcut are kept.
    record->grayed = (flags & (MF_GRAYED | MF_DISABLED)) != 0;
    if (record->action != nullptr)
        record->action->setText(itemText(record->text));
    showEnabled(*record);
    return TRUE;
}

// An enabled, unchecked item gives 0, so a missing one is reported as 0xFFFFFFFF instead.
UINT GetMenuState(HMENU menu, UINT item, UINT flags) {
    const MenuItemRecord* record = itemOf(menu, item, flags);
    if (record == nullptr)
        return 0xFFFFFFFF;
    return (record->checked ? MF_CHECKED : 0) | (record->grayed ? MF_GRAYED : 0);
}

void attachMenuBar(HMENU menu, HWND owner, QMainWindow* frame) {
    setOwner(menu, owner);
    auto* bar = new QMenuBar(frame);
    fillWidget(menu, bar, true);
    // The frame takes ownership of the bar and deletes the one it had before.
    frame->setMenuBar(bar);
}

// Rebuilds the list from scratch: entries of the previous call are removed wherever they stand,
// then a separator and one entry per child are appended. Without children no separator is left
// behind. Items the program added itself are not touched.
void updateWindowList(HWND mdiClient) {
    const HMENU menu = mdiClient->windowMenu;
    if (menu == nullptr)
        return;
    auto& items = menu->items;
    for (MenuItemRecord& item : items)
        if (item.windowListEntry && item.action != nullptr && menu->widget != nullptr) {
            // The actions have to go before the records are erased below, since the records hold
            // the pointers to them.
            menu->widget->removeAction(item.action);
            item.action->deleteLater(); // the menu may be showing it
        }
    std::erase_if(items, [](const MenuItemRecord& item) { return item.windowListEntry; });
    // Taken after the erase, so everything from this index on is new and still lacks an action.
    const std::size_t first = items.size();
    const HWND active = activeMdiChild(mdiClient);
    const auto& children = mdiClient->mdiChildren;
    if (!children.empty()) {
        MenuItemRecord separator;
        separator.kind = MenuTemplateItem::Kind::Separator;
        separator.windowListEntry = true;
        items.push_back(separator);
    }
    for (std::size_t index = 0; index < children.size(); ++index) {
        MenuItemRecord entry;
        // Numbers shown start at 1 but commands at firstChildId: with firstChildId 100, the third
        // child reads "&3 " plus its title and sends 102. The ampersand makes the digit the access
        // key.
        entry.text = "&" + std::to_string(index + 1) + " " + children[index]->title;
        entry.command = mdiClient->firstChildId + static_cast<UINT>(index);
        entry.checked = children[index] == active;
        entry.windowListEntry = true;
        items.push_back(entry);
    }
    // Only the new entries need Qt actions; they come after the existing ones.
    if (menu->widget == nullptr)
        return;
    for (std::size_t index = first; index < items.size(); ++index) {
        MenuItemRecord& entry = items[index];
        entry.action = entry.kind == MenuTemplateItem::Kind::Separator
                           ? menu->widget->addSeparator()
                           : commandAction(menu, entry, menu->widget);
        showCheck(entry);
    }
}

BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int, HWND owner, const RECT*) {
    if (menu == nullptr || liveWindow(owner) == nullptr)
        return FALSE;
    // Replaces the owner in all submenus too, so the commands go to the window of this showing
    // even if the menu was last shown for another.
    setOwner(menu, owner);
    // A fresh Qt menu for each showing, gone when it closes.
    std::unique_ptr<QMenu> popup(buildPopup(menu, nullptr, (flags & TPM_RIGHTBUTTON) != 0));
    // Applies the style and font first, so that the size hint used for the alignment matches the
    // menu as shown.
    popup->ensurePolished();
    const QSize size = popup->sizeHint();
    QPoint at(x, y);
    // Shifts the corner so that the given point falls on the middle or far edge: for x = 100 and a
    // width of 80, centered starts at 60 and right-aligned at 20. With neither flag the point is
    // the left edge.
    if (flags & TPM_CENTERALIGN)
        at.rx() -= size.width() / 2;
    else if (flags & TPM_RIGHTALIGN)
        at.rx() -= size.width();
    if (flags & TPM_VCENTERALIGN)
        at.ry() -= size.height() / 2;
    else if (flags & TPM_BOTTOMALIGN)
        at.ry() -= size.height();
    // Blocks until the menu closes. The choice is not returned but posted to the owner as
    // WM_COMMAND, so TRUE only says that the menu was shown.
    popup->exec(at);
    return TRUE;
}

// Null also when the command exists but no widget for its menu is alive, for instance after a
// tracked pop-up has closed. Callers should not keep the pointer, as rebuilding the menu makes a
// new action.
QAction* menuAction(HMENU menu, UINT command) {
    if (menu == nullptr)
        return nullptr;
    MenuItemRecord* item = findCommand(menu, command);
    return item != nullptr ? item->action.data() : nullptr;
}

QMenu* popupWidget(HMENU menu) {
    return menu != nullptr ? menu->widget.data() : nullptr;
}

} // namespace platform
