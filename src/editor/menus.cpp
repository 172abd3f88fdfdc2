// The menus: "MENU1", the frame's menu bar, and "SUBMENU1", whose one pop-up "SPM1" is the
// views' right-button menu.
#include "editor/resources.h"

#include "editor/command_ids.h"
#include "platform/resources.h"

#include <array>

using platform::MenuTemplateItem;
using Kind = MenuTemplateItem::Kind;

namespace {

// Opens a level: the entries after it belong to this pop-up until its end. The command is 0
// because a pop-up unfolds and runs nothing itself.
constexpr MenuTemplateItem popup(const char* text) {
    return {Kind::Popup, text, 0};
}
// The command is the number that arrives in wParam of WM_COMMAND, where runCommand switches on it
// for the main menu. refreshHistoryItems also looks up "&Annuler" and "&Rétablir" by command, so a
// number must not occur twice in that menu. Their texts in the table equal those of an empty
// history, but they start enabled, so the first call with an empty history still finds a
// difference and greys them.
constexpr MenuTemplateItem item(const char* text, unsigned command) {
    return {Kind::Command, text, command};
}
// The text is null here and in end, so code that walks a table must look at the kind before the
// text.
constexpr MenuTemplateItem separator{Kind::Separator, nullptr, 0};
// Closes the pop-up opened last. Without it, the next popup entry would fall inside the one before
// instead of beside it.
constexpr MenuTemplateItem end{Kind::End, nullptr, 0};

// No item starts checked or greyed: start-up sets the marks it wants. Each title and item has
// a mnemonic (the letter after '&'), unique within its menu; the keys shown beside items
// come from the accelerator table "ACCEL1" (editor/accelerators.cpp).
constexpr std::array mainMenu{
    popup("&Fichier"),
    item("&Nouveau", NewCommand),
    item("&Sauvegarder...", SaveCommand),
    item("&Charger...", LoadCommand),
    item("&Importer...", ImportCommand),
    item("&Exporter...", ExportCommand),
    separator,
    item("&Quitter", QuitCommand),
    end,
    popup("&Edition"),
    item("&Annuler", UndoCommand),
    item("&Rétablir", RedoCommand),
    separator,
    item("&Copier", CopyCommand),
    item("C&oller", PasteCommand),
    separator,
    item("&Suprimer", DeleteCommand),
    separator,
    item("&Inverser la sélection", InvertCommand),
    end,
    popup("&Affichage"),
    item("&Axe de la souris", MouseAxesCommand),
    item("&Regles", RulesCommand),
    separator,
    item("&Position de la souris", PositionCommand),
    separator,
    item("&Cadrer la scène", FrameSceneCommand),
    item("&Vue initiale", InitialViewCommand),
    end,
    popup("&Vues"),
    item("&Dessus", TopViewCommand),
    item("&Bas", BottomViewCommand),
    item("D&roite", RightViewCommand),
    item("&Gauche", LeftViewCommand),
    item("D&evant", FrontViewCommand),
    item("Derr&ière", BackViewCommand),
    separator,
    item("&Perspective", PerspectiveCommand),
    separator,
    item("&Ouvrir toutes les vues", AllViewsCommand),
    item("Di&sposer les vues", ArrangeCommand),
    end,
    popup("&Creations"),
    item("&Face", FaceCommand),
    end,
    popup("&Shape"),
    item("&Mesh", MeshCommand),
    end,
    popup("Ac&tion"),
    item("&Stop", StopCommand),
    item("St&art", StartCommand),
    end,
    popup("&?"),
    item("&About", AboutCommand),
    end,
};

// The items sit inside one outer pop-up, so the first entry and the last must stay where they are.
// Mnemonics move along the word when a letter is taken: "&Selection" has S, so "Selection &Face"
// uses F and "F&ence" E, which leaves D for "E&dition...".
constexpr std::array viewMenu{
    popup("SPM1"),
    item("&Selection", SelectionCommand),
    item("Selection &Face", SelectionFaceCommand),
    item("F&ence", FenceCommand),
    separator,
    item("Créer &Vertex", CreateVertexCommand),
    item("Créer &une face", CreateFaceCommand),
    item("E&dition...", EditFacesCommand),
    separator,
    item("Dé&placer XY", MoveXYCommand),
    item("Déplacer &X", MoveXCommand),
    item("Déplacer &Y", MoveYCommand),
    item("Déplacer &Z", MoveZCommand),
    separator,
    item("&Cacher la selection", HideSelectionCommand),
    item("&Afficher les vertex", ShowVerticesCommand),
    separator,
    item("Fer&mer le Menu", CloseMenuCommand),
    end,
};

} // namespace

// Both arrays and the literals they point to have static storage, so the pointers handed over stay
// valid while the program runs.
void registerMenus() {
    platform::registerMenuTemplate("MENU1", mainMenu);
    platform::registerMenuTemplate("SUBMENU1", viewMenu);
}
