/*
 * Describes the program's four dialogs as constant tables and registers them with the platform by
 * name. Each dialog has an array of controls and a template that adds the window style, size,
 * title and font. The arrays and templates have static storage, so they last as long as the
 * program. Positions and sizes are in dialog units, which scale with the template's font.
 */
#include "editor/dialog_templates.h"

#include "editor/command_ids.h"
#include "platform/dialog_template.h"

#include <array>

using namespace platform;
using namespace dialog_ids;

namespace {

// DS_SETFONT goes with the point size and face name that each template gives; WS_SYSMENU puts a
// close box in the caption.
constexpr DWORD DialogStyle = DS_MODALFRAME | DS_SETFONT | WS_POPUP | WS_CAPTION | WS_SYSMENU;
// ES_AUTOHSCROLL lets a box take text wider than itself; without it typing would stop at the edge,
// soon reached in a box 25 units wide.
constexpr DWORD EditStyle = ES_LEFT | ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP;
// There is no WS_TABSTOP here, so the Tab key passes over the bars and goes to the edit boxes.
constexpr DWORD BarStyle = SBS_HORZ;
constexpr DWORD ButtonStyle = BS_PUSHBUTTON | WS_TABSTOP;
constexpr DWORD DefaultButtonStyle = BS_DEFPUSHBUTTON | WS_TABSTOP;

// The two-letter names are as wide as the room up to the values' column: at 6 points
// "SX:" and its colon need more than 10 dialog units.
constexpr std::array<DialogItemTemplate, 12> positionItems{{
    {StaticClass, "X:", IDC_STATIC, SS_LEFT, 0, 5, 5, 10, 8},
    {StaticClass, "Y:", IDC_STATIC, SS_LEFT, 0, 5, 15, 10, 8},
    {StaticClass, "Z:", IDC_STATIC, SS_LEFT, 0, 5, 25, 8, 10},
    {StaticClass, "", PositionX, SS_LEFT, 0, 20, 5, 55, 8},
    {StaticClass, "", PositionY, SS_LEFT, 0, 20, 15, 55, 8},
    {StaticClass, "", PositionZ, SS_LEFT, 0, 20, 25, 55, 8},
    {StaticClass, "SX:", IDC_STATIC, SS_LEFT, 0, 5, 35, 15, 8},
    {StaticClass, "", PositionSX, SS_LEFT, 0, 20, 35, 60, 8},
    {StaticClass, "SY:", IDC_STATIC, SS_LEFT, 0, 5, 45, 15, 8},
    {StaticClass, "", PositionSY, SS_LEFT, 0, 20, 45, 60, 8},
    {StaticClass, "SZ:", IDC_STATIC, SS_LEFT, 0, 5, 55, 15, 8},
    {StaticClass, "", PositionSZ, SS_LEFT, 0, 20, 55, 60, 8},
}};

// The comment lines point to this project's own issue tracker; the program names no
// person and no address of its own.
constexpr DWORD AboutText = SS_LEFT;
// Two columns: the left one spans 5 to 90, the right one starts at 94 and ends at 179, inside the
// template's width of 186. With SS_ICON the item's text names an icon resource and is not
// displayed as words.
constexpr std::array<DialogItemTemplate, 7> aboutItems{{
    {StaticClass, "Kavrel Editor", IDC_STATIC, AboutText, WS_EX_STATICEDGE, 5, 5, 85, 10},
    {StaticClass,
     "Salut Tout le monde! Ceci est la version 0.1 de mon éditeur 3D pour Direct3D. J'ai "
     "l'intention de sortir la version 0.2, qui permettra peut-etre de zoomer et aura une "
     "meilleure interface, d'ici quelques temps! ",
     IDC_STATIC, AboutText, WS_EX_STATICEDGE, 5, 20, 85, 73},
    {StaticClass, "ICON1", IDC_STATIC, SS_ICON, WS_EX_STATICEDGE, 125, 5, 20, 20},
    {StaticClass, "Commentaires:", IDC_STATIC, AboutText, WS_EX_STATICEDGE, 94, 28, 85, 10},
    {StaticClass, "Par le suivi des tickets (issues)", IDC_STATIC, AboutText, WS_EX_STATICEDGE, 94,
     41, 85, 20},
    {StaticClass, "du dépôt de Kavrel,", IDC_STATIC, AboutText, WS_EX_STATICEDGE, 94, 63, 85, 20},
    {StaticClass, "voir README.md", IDC_STATIC, AboutText, WS_EX_STATICEDGE, 94, 84, 85, 9},
}};

// Each colour has a bar and a box on the same row, at 5, 15 and 25 down. The order of the entries
// is also the Tab order: OK, Cancel, the three boxes, then "Inverser". Ids need to be unique only
// within one dialog, so FaceFlip can share 1017 with CopyY.
constexpr std::array<DialogItemTemplate, 9> faceItems{{
    {ButtonClass, "OK", FaceOk, DefaultButtonStyle, 0, 130, 5, 50, 14},
    {ButtonClass, "Cancel", FaceCancel, ButtonStyle, 0, 129, 24, 50, 14},
    {ScrollBarClass, "", FaceRedBar, BarStyle, 0, 5, 5, 65, 8},
    {ScrollBarClass, "", FaceGreenBar, BarStyle, 0, 5, 15, 65, 8},
    {ScrollBarClass, "", FaceBlueBar, BarStyle, 0, 5, 25, 65, 8},
    {EditClass, "", FaceRedBox, EditStyle, 0, 75, 5, 25, 12},
    {EditClass, "", FaceGreenBox, EditStyle, 0, 75, 15, 25, 12},
    {EditClass, "", FaceBlueBox, EditStyle, 0, 75, 25, 25, 12},
    {ButtonClass, "Inverser", FaceFlip, ButtonStyle, 0, 130, 44, 49, 12},
}};

// The labels all carry IDC_STATIC, while each box has an id of its own through which its text can
// be read.
constexpr std::array<DialogItemTemplate, 8> copyItems{{
    {ButtonClass, "OK", CopyOk, DefaultButtonStyle, 0, 90, 10, 30, 10},
    {ButtonClass, "Cancel", CopyCancel, ButtonStyle, 0, 90, 25, 30, 10},
    {EditClass, "", CopyX, EditStyle, 0, 40, 10, 40, 10},
    {EditClass, "", CopyY, EditStyle, 0, 40, 25, 40, 10},
    {EditClass, "", CopyZ, EditStyle, 0, 40, 40, 40, 10},
    {StaticClass, "Offset X:", IDC_STATIC, SS_LEFT, 0, 5, 10, 30, 10},
    {StaticClass, "Offset Y:", IDC_STATIC, SS_LEFT, 0, 5, 25, 30, 10},
    {StaticClass, "Offset Z:", IDC_STATIC, SS_LEFT, 0, 5, 40, 30, 10},
}};

// The 6-point font makes these units smaller than those of the other dialogs. The widest items end
// at 20 + 60 = 80 of 82 units, so a longer value column needs a wider template too.
constexpr DialogTemplate positionTemplate{
    DialogStyle, WS_EX_TOOLWINDOW, 0, 0, 82, 67, "Position", 6, "MS Serif", positionItems};
constexpr DialogTemplate aboutTemplate{
    DialogStyle, 0, 0, 0, 186, 100, "A propos de ....", 8, "MS Sans Serif", aboutItems};
constexpr DialogTemplate faceTemplate{
    DialogStyle, 0, 0, 0, 186, 63, "Edition de faces...", 8, "MS Sans Serif", faceItems};
// The buttons end at 90 + 30 = 120 of 127 units across, and the last row at 40 + 10 = 50 of 53
// down.
constexpr DialogTemplate copyTemplate{
    DialogStyle, 0, 0, 0, 127, 53, "Copie de Vertex...", 8, "MS Sans Serif", copyItems};

} // namespace

void registerDialogTemplates() {
    registerDialogTemplate("POSITIONDLG", positionTemplate);
    registerDialogTemplate("ABOUTDLG", aboutTemplate);
    registerDialogTemplate("EDITFACEDLG", faceTemplate);
    registerDialogTemplate("COPYDLG", copyTemplate);
}
