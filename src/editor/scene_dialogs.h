// Saving and loading the scene through the file dialogs, with the program's messages.
#pragma once

// Size of the file name buffers of the file dialogs, terminator included.
constexpr int FileNameLength = 512;

// Both file dialogs open in lastFileFolder() (editor/recent_files.h) when it is set, and a
// file chosen in them sets it to that file's folder; a scene saved or loaded goes to the
// head of the recent files.
//
// Shows the open dialog ("Ouverture d'un fichier Kavrel...", an existing file, filters
// "Fichiers Kavrel" *.KVL in any letter case and "Tous les fichiers"). `name` is a buffer
// of FileNameLength bytes holding the empty string. Returns nonzero with the chosen full
// path in `name`, or 0 when the user cancelled.
int chooseOpenFile(char* name);

// The same with the save dialog ("Sauvegarde d'un fichier Kavrel...", the folder must
// exist, replacing a file is confirmed). When the chosen name has no extension, ".KVL" is
// appended; any other extension is left as typed. Replacing an existing file of the name
// with ".KVL" appended is confirmed too, and "Non" shows the dialog again with the name as
// typed. Returns 1 when confirmed, 0 when cancelled.
int chooseSaveFile(char* name);

// Asks for a file and writes the scene to it. A save that fails shows "Erreur lors de la
// sauvegarde du Fichier!" with the reason on the line below (sceneFileErrorMessage) and
// leaves any existing file of that name as it was. Returns 0
// when the user cancelled or the save failed, 1 when the file was written.
int saveScene();

// Asks for a file first, then reads it whole and checks it; only a good file replaces the
// scene. A refused file shows "Erreur lors du chargement du Fichier!" with the reason on
// the line below. Cancelling or a
// refused file leaves the scene exactly as it was. Returns 1 when the scene was replaced,
// 0 otherwise.
int loadScene();

// What loadScene does once the file is chosen: reads `name` whole and checks it; a good
// file replaces the scene and goes to the head of the recent files, a refused one shows
// "Erreur lors du chargement du Fichier!" with the reason and leaves the scene as it was.
// Returns 1 when the scene was replaced, 0 otherwise.
int loadSceneFile(const char* name);

// Asks for a mesh file of another tool (one filter per format and "Tous les fichiers"; the
// format follows the extension) and adds its mesh after the scene's, the selections as they
// were (exchange::importMeshFile). What was adapted (faces split or skipped, a missing MTL
// file) is told in a message box; a refused file shows "Erreur lors de l'importation du
// Fichier!" with the reason, the scene unchanged. Returns 1 when the mesh was added, 0 when
// the user cancelled or the file was refused.
int importMesh();

// Asks for a name (one filter per format and "Tous les fichiers") and writes the whole scene
// in the format the typed extension gives, or else the chosen filter's (its extension is then
// appended). A fan into triangles is told in a message box; a failure shows "Erreur lors de
// l'exportation du Fichier!" with the reason. Returns 1 when written, 0 otherwise.
int exportMesh();
