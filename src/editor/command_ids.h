// The numbers of the program's commands and dialog controls: the main menu "MENU1", the
// views' pop-up "SUBMENU1" and the controls of the four dialog templates. The menus, the
// templates and every procedure use these names; a number is written out here only.
#pragma once

#include "platform/message_box.h"

// The commands of "MENU1".
enum MainMenuCommand : int {
    QuitCommand = 40001,        // "Quitter"
    TopViewCommand = 40002,     // "Dessus"
    BottomViewCommand = 40003,  // "Bas"
    RightViewCommand = 40004,   // "Droite"
    LeftViewCommand = 40005,    // "Gauche"
    FrontViewCommand = 40006,   // "Devant"
    BackViewCommand = 40007,    // "Derrière"
    FaceCommand = 40009,        // "Face"
    PerspectiveCommand = 40022, // "Perspective"
    StopCommand = 40030,        // "Stop"
    StartCommand = 40031,       // "Start"
    MouseAxesCommand = 40036,   // "Axe de la souris"
    RulesCommand = 40037,       // "Regles"
    PositionCommand = 40038,    // "Position de la souris", checked while the dialog shows
    MeshCommand = 40039,        // "Mesh"
    AboutCommand = 40040,       // "About"
    CopyCommand = 40041,        // "Copier"
    PasteCommand = 40042,       // "Coller"
    InvertCommand = 40043,      // "Inverser la sélection"
    DeleteCommand = 40044,      // "Suprimer"
    NewCommand = 40045,         // "Nouveau"
    SaveCommand = 40046,        // "Sauvegarder..."
    LoadCommand = 40047,        // "Charger..."
    AllViewsCommand = 40048,    // "Ouvrir toutes les vues"
    ArrangeCommand = 40049,     // "Disposer les vues"
    ImportCommand = 40050,      // "Importer..."
    ExportCommand = 40051,      // "Exporter..."
    UndoCommand = 40052,        // "Annuler", then the name of the step
    RedoCommand = 40053,        // "Rétablir", then the name of the step
    FrameSceneCommand = 40060,  // "Cadrer la scène"
    InitialViewCommand = 40061, // "Vue initiale"
    // The recent files of "Fichier", from the first: 40070 to 40074.
    FirstRecentFileCommand = 40070,
};

// The commands of the views' pop-up menu "SPM1".
enum ViewMenuCommand : int {
    MoveXYCommand = 40012,        // "Déplacer XY"
    MoveXCommand = 40013,         // "Déplacer X"
    MoveYCommand = 40014,         // "Déplacer Y"
    MoveZCommand = 40015,         // "Déplacer Z"
    EditFacesCommand = 40017,     // "Edition..."
    CreateFaceCommand = 40018,    // "Créer une face"
    SelectionCommand = 40019,     // "Selection"
    CreateVertexCommand = 40020,  // "Créer Vertex"
    CloseMenuCommand = 40021,     // "Fermer le Menu"
    SelectionFaceCommand = 40032, // "Selection Face"
    FenceCommand = 40033,         // "Fence"
    HideSelectionCommand = 40034, // "Cacher la selection"
    ShowVerticesCommand = 40035,  // "Afficher les vertex"
};

// Control ids of the dialog templates.
namespace dialog_ids {
// POSITIONDLG
constexpr int PositionX = 1000;
constexpr int PositionY = 1001;
constexpr int PositionZ = 1002;
constexpr int PositionSY = 1004;
constexpr int PositionSX = 1005;
constexpr int PositionSZ = 1006; // never filled
// EDITFACEDLG
constexpr int FaceOk = platform::IDOK;
constexpr int FaceCancel = 1006; // not IDCANCEL: Escape does not reach it
constexpr int FaceRedBar = 1008;
constexpr int FaceGreenBar = 1009;
constexpr int FaceBlueBar = 1010;
constexpr int FaceRedBox = 1011;
constexpr int FaceGreenBox = 1012;
constexpr int FaceBlueBox = 1013;
constexpr int FaceFlip = 1017;
// COPYDLG
constexpr int CopyOk = platform::IDOK;
constexpr int CopyCancel = platform::IDCANCEL;
constexpr int CopyX = 1016;
constexpr int CopyY = 1017;
constexpr int CopyZ = 1018;
} // namespace dialog_ids
