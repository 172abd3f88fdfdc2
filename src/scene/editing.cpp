#include "scene/editing.h"

// Placeholder bodies until the engine objects are in.
int createFaceFromSelection() {
    return 0;
}
void moveSelection(double, double, double) {}
void recomputeAllNormals() {}
void copySelection(double, double, double) {}
void deleteSelectedFaces() {}
void flipSelectedFaces() {}
void newScene() {}
void generateGrid() {}
void invertSelection() {}
void setSelectedFacesColour(int, int, int) {}
void replaceMeshHolder() {}
