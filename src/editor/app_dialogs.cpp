/*
 * Connects four dialog boxes to the scene: each procedure turns window messages into edits of the
 * selection or into closing its dialog, and initDialogs attaches the procedures to their
 * DialogWindow objects. Face edits run between beginStep and finishStep, so each one becomes a
 * history step. The window field of a DialogWindow is shared state: the procedures set or clear
 * it, and showMousePosition reads it to learn whether there is a dialog to write to. The bars of
 * the face dialog feed its boxes and preview, while OK reads only the boxes.
 */
#include "editor/app_dialogs.h"

#include "editor/dialog_text.h"
#include "framework/app_window.h"
#include "platform/brush.h"
#include "platform/window.h"
#include "scene/editing.h"
#include "scene/history.h"
#include "scene/model.h"
#include "views/geometry.h"
#include "views/view_window.h"

#include <array>
#include <cstdio>
#include <cstring>
#include <string>

using namespace platform;
using namespace dialog_ids;

// The four DialogWindow objects are defined with the other ordered globals (editor/globals.cpp).

int faceDialogOpen = 0;

namespace {

// For WM_COMMAND the low word holds the control's id and the high word a notification code, which
// is dropped here.
WORD commandId(WPARAM wParam) {
    return LOWORD(wParam);
}

// The whole text of a box, however long: the buffer grows until the text did not fill it
// (a cut never splits a character, so up to three bytes may stay unused).
std::string boxText(HWND dialog, int id) {
    std::string text(64, '\0');
    for (;;) {
        const UINT length = GetDlgItemTextA(dialog, id, text.data(), static_cast<int>(text.size()));
        // With the first buffer of 64, a text of 59 bytes is accepted (63 < 64); one of 60 may
        // have been cut, so the buffer doubles to 128 and the box is read again.
        if (length + 4 < text.size()) {
            text.resize(length);
            return text;
        }
        text.resize(text.size() * 2);
    }
}

// A typed colour above 255 is taken as 255, however many digits it has: the scene file
// keeps only 8 bits of it, so 300 would otherwise come back from a file as 44.
int colourFromBox(HWND dialog, int id) {
    return readColour(boxText(dialog, id).c_str());
}

// Draws straight onto the dialog, taking the colour from the bars and not from the boxes.
void paintFacePreview(HWND dialog) {
    const auto channel = [](int id) {
        return static_cast<BYTE>(faceDialog.scrollBarPosition(id) & 0xFF);
    };
    HDC dc = GetDC(dialog);
    HBRUSH brush =
        CreateSolidBrush(RGB(channel(FaceRedBar), channel(FaceGreenBar), channel(FaceBlueBar)));
    // In client pixels; the right and bottom edges are excluded, so the patch is 30 wide and 49
    // high.
    const RECT area{160, 8, 190, 57};
    FillRect(dc, &area, brush);
    ReleaseDC(dialog, dc);
    DeleteObject(brush);
}

} // namespace

// The check mark and the dialog must change together, otherwise the menu would still show as open
// a dialog that has gone.
INT_PTR positionDialogProcedure(HWND dialog, UINT message, WPARAM, LPARAM) {
    if (message == WM_CLOSE) {
        frameWindow.uncheckMenuItem(PositionCommand);
        positionDialog.window = dialog;
        positionDialog.end();
    }
    return 0;
}

INT_PTR aboutDialogProcedure(HWND dialog, UINT message, WPARAM, LPARAM) {
    if (message == WM_CLOSE)
        EndDialog(dialog, 0);
    return 0;
}

INT_PTR faceDialogProcedure(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    // WM_INITDIALOG arrives before the call that creates the dialog has returned its handle, and
    // the scroll bar calls below already go through faceDialog.
    faceDialog.window = dialog;
    switch (message) {
    case WM_INITDIALOG:
        faceDialogOpen = 1;
        faceDialog.setScrollBar(FaceRedBar, 0, 255, 15, 50);
        faceDialog.setScrollBar(FaceGreenBar, 0, 255, 5, 50);
        faceDialog.setScrollBar(FaceBlueBar, 0, 255, 5, 50);
        // Only the first selected face supplies the starting values; with an empty selection the
        // boxes are not filled here.
        if (FaceSelection.count > 0) {
            const Face& face = FaceTable[FaceSelection[0]];
            SetDlgItemInt(dialog, FaceRedBox, static_cast<UINT>(static_cast<int>(face.red)), FALSE);
            SetDlgItemInt(dialog, FaceGreenBox, static_cast<UINT>(static_cast<int>(face.green)),
                          FALSE);
            SetDlgItemInt(dialog, FaceBlueBox, static_cast<UINT>(static_cast<int>(face.blue)),
                          FALSE);
        }
        return 1;
    case WM_HSCROLL:
        // WM_HSCROLL carries the handle of the bar in lParam; turning it into an id lets one case
        // serve all three bars.
        faceDialog.handleScroll(faceDialog.controlId(reinterpret_cast<HWND>(lParam)), wParam);
        SetDlgItemInt(dialog, FaceRedBox, UINT(faceDialog.scrollBarPosition(FaceRedBar)), FALSE);
        SetDlgItemInt(dialog, FaceGreenBox, UINT(faceDialog.scrollBarPosition(FaceGreenBar)),
                      FALSE);
        SetDlgItemInt(dialog, FaceBlueBox, UINT(faceDialog.scrollBarPosition(FaceBlueBar)), FALSE);
        paintFacePreview(dialog);
        return 1;
    case WM_COMMAND:
        switch (commandId(wParam)) {
        case FaceOk:
            // An empty selection begins no step, so OK then leaves nothing in the history. The
            // dialog stays open either way, ready for another colour.
            if (FaceSelection.count > 0) {
                beginStep(StepName::Colour);
                setSelectedFacesColour(colourFromBox(dialog, FaceRedBox),
                                       colourFromBox(dialog, FaceGreenBox),
                                       colourFromBox(dialog, FaceBlueBox));
                finishStep();
            }
            requestRedraw(RedrawAllViews);
            return 1;
        case FaceCancel:
            faceDialogOpen = 0;
            faceDialog.end();
            return 1;
        case FaceFlip:
            beginStep(StepName::Flip);
            flipSelectedFaces();
            finishStep();
            return 1;
        default:
            return 0;
        }
    case WM_CLOSE:
        faceDialogOpen = 0;
        DestroyWindow(dialog);
        // Must follow DestroyWindow: that call sends WM_DESTROY back into this procedure, whose
        // first line stores the handle again.
        faceDialog.window = nullptr;
        return 1;
    // Reached however the window is destroyed, so the flag cannot stay at 1 after the dialog has
    // gone.
    case WM_DESTROY:
        faceDialogOpen = 0;
        return 1;
    default:
        return 0;
    }
}

INT_PTR copyDialogProcedure(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    copyDialog.window = dialog;
    switch (message) {
    case WM_INITDIALOG:
        return 1;
    case WM_COMMAND:
        if (commandId(wParam) == CopyOk) {
            std::array<double, 3> offset{};
            const std::array<int, 3> boxes{CopyX, CopyY, CopyZ};
            // The order of boxes matches the order of offset: boxes holding 1.5, 0 and 2 give the
            // offset (1.5, 0, 2).
            for (std::size_t axis = 0; axis < boxes.size(); ++axis) {
                char text[25] = {}; // at most 24 characters of each box
                GetDlgItemTextA(dialog, boxes[axis], text, sizeof text);
                offset[axis] = readNumber(text);
            }
            copySelection(offset[0], offset[1], offset[2]);
            EndDialog(dialog, 0);
        } else if (commandId(wParam) == CopyCancel) {
            EndDialog(dialog, 0);
        }
        return 1;
    case WM_CLOSE:
        DestroyWindow(dialog);
        copyDialog.window = nullptr;
        return 1;
    default:
        return 0;
    }
}

void initDialogs(AppWindow* owner) {
    positionDialog.init("POSITIONDLG", owner, positionDialogProcedure);
    aboutDialog.init("ABOUTDLG", owner, aboutDialogProcedure);
    faceDialog.init("EDITFACEDLG", owner, faceDialogProcedure);
    copyDialog.init("COPYDLG", owner, copyDialogProcedure);
}

void showMousePosition() {
    HWND dialog = positionDialog.window;
    if (dialog == nullptr)
        return;
    // Pixel positions are widened to double so that one loop formats all five; pixel 120 is shown
    // as 120.000000.
    const std::array<std::pair<int, double>, 5> values{{
        {PositionX, mouseWorld.x},
        {PositionY, mouseWorld.y},
        {PositionZ, mouseWorld.z},
        {PositionSX, mousePixel.x},
        {PositionSY, mousePixel.y},
    }};
    for (const auto& [id, value] : values) {
        char text[256] = {};
        formatFixed(value, text, sizeof text);
        SetDlgItemTextA(dialog, id, text);
    }
}

void showDepthRefusal() {
    // On the very screens refused here the box may show nothing readable (an 8-bit
    // screen): the same text goes to standard error first.
    std::fprintf(stderr, "%s\n", DepthRefusalText);
    // Flushed first because MessageBoxA does not return until the box is closed.
    std::fflush(stderr);
    MessageBoxA(nullptr, DepthRefusalText, DepthRefusalCaption, MB_OK);
}
