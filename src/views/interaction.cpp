#include "views/interaction.h"

ToolMode toolMode = ToolMode::CreateVertex;
int currentCursor = 5;
bool dragActive = false;
double dragPrevH = 0;
double dragPrevV = 0;
bool fenceActive = false;
int fenceAnchorX = 0;
int fenceAnchorY = 0;
ViewId lastView = 0;
ViewId dragView = 0;
