// The four dialog templates of the program: "POSITIONDLG", "EDITFACEDLG", "COPYDLG" and
// "ABOUTDLG".
#pragma once

// Registers the four templates with the platform; registerResources() calls it.
void registerDialogTemplates();
