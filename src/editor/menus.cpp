// The menus: "MENU1", the frame's menu bar, and "SUBMENU1", whose one pop-up "SPM1" is the
// views' right-button menu.
#include "editor/resources.h"

#include "platform/resources.h"

#include <array>

using platform::MenuTemplateItem;
using Kind = MenuTemplateItem::Kind;

namespace {

constexpr MenuTemplateItem popup(const char* text) {
    return {Kind::Popup, text, 0};
}
constexpr MenuTemplateItem item(const char* text, unsigned command) {
    return {Kind::Command, text, command};
}
constexpr MenuTemplateItem separator{Kind::Separator, nullptr, 0};
constexpr MenuTemplateItem end{Kind::End, nullptr, 0};

// No item starts checked or greyed: start-up sets the marks it wants.
constexpr std::array mainMenu{
    popup("Fichier"),
    item("Nouveau", 40045),
    item("Sauvegarder...", 40046),
    item("Charger...", 40047),
    separator,
    item("Quitter", 40001),
    end,
    popup("Edition"),
    item("Annuler", 40048),
    item("Rétablir", 40049),
    separator,
    item("Copier", 40041),
    item("Coller", 40042),
    separator,
    item("Suprimer", 40044),
    separator,
    item("Inverser la sélection", 40043),
    end,
    popup("Affichage"),
    item("Axe de la souris", 40036),
    item("Regles", 40037),
    separator,
    item("Position de la souris", 40038),
    end,
    popup("Vues"),
    item("Dessus", 40002),
    item("Bas", 40003),
    item("Droite", 40004),
    item("Gauche", 40005),
    item("Devant", 40006),
    item("Derrière", 40007),
    separator,
    item("Perspective", 40022),
    end,
    popup("Creations"),
    item("Face", 40009),
    end,
    popup("Shape"),
    item("Mesh", 40039),
    end,
    popup("Action"),
    item("Stop", 40030),
    item("Start", 40031),
    end,
    popup("?"),
    item("About", 40040),
    end,
};

constexpr std::array viewMenu{
    popup("SPM1"),
    item("Selection", 40019),
    item("Selection Face", 40032),
    item("Fence", 40033),
    separator,
    item("Créer Vertex", 40020),
    item("Créer une face", 40018),
    item("Edition...", 40017),
    separator,
    item("Déplacer XY", 40012),
    item("Déplacer X", 40013),
    item("Déplacer Y", 40014),
    item("Déplacer Z", 40015),
    separator,
    item("Cacher la selection", 40034),
    item("Afficher les vertex", 40035),
    separator,
    item("Fermer le Menu", 40021),
    end,
};

} // namespace

void registerMenus() {
    platform::registerMenuTemplate("MENU1", mainMenu);
    platform::registerMenuTemplate("SUBMENU1", viewMenu);
}
