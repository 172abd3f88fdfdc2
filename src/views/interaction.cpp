/*
 * Starts the shared interaction state in vertex creation with its cross cursor, nothing dragged or
 * fenced.
 */
#include "views/interaction.h"

ToolMode toolMode = ToolMode::CreateVertex;
int currentCursor = CrossCursor;
bool dragActive = false;
double dragPrevH = 0;
double dragPrevV = 0;
bool fenceActive = false;
int fenceAnchorX = 0;
int fenceAnchorY = 0;
ViewId lastView = NoView;
ViewId dragView = NoView;
