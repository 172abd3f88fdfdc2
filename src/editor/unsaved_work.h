// Whether the scene holds work that has not been saved, and the question that protects it
// before "Nouveau", "Charger..." and every way of closing the frame.
//
// The scene counts as changed when its file image differs from the image it had when it
// was last saved, loaded or emptied by "Nouveau" (or at start-up). Comparing images needs
// nothing from the editing operations, so no change can slip by, and undoing a change by
// hand counts as no change.
#pragma once

#include <cstdint>
#include <vector>

// Remembers the scene as it is now as the saved one; its recovery file, having nothing more
// to keep, is removed (editor/autosave.h).
void rememberSceneAsSaved();
// Remembers no scene as the saved one: the scene counts as changed until it is saved,
// whatever it holds (a recovered scene).
void forgetSavedScene();

// True when the scene differs from the one last remembered.
bool sceneHasUnsavedChanges();
// The same for a file image of the scene the caller has already encoded.
bool differsFromSavedScene(const std::vector<std::uint8_t>& image);

// The texts of the question; its caption is the frame's.
inline constexpr const char* UnsavedWorkText =
    "La scène a été modifiée. Voulez-vous l'enregistrer ?";

// With unsaved changes, asks with the buttons Oui, Non and Annuler. Oui runs the save
// (its dialog and its error message) and goes on only if the scene was saved; Non goes
// on; Annuler, or closing the question, stops. Without unsaved changes it asks nothing
// and goes on. Returns 1 to go on, 0 to stop.
int confirmUnsavedWork();
