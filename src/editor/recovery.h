// Recovery at start: the recovery files (editor/autosave.h) of editors that ended without
// saving, offered one at a time, the newest first.
//
// A recovery file is offered when the editor whose process id its name carries no longer
// runs (that id is free, or it is this editor's own with another start stamp). The question
// RecoveryQuestion (caption AutosaveCaption, "Oui" the default): Oui replaces the scene with
// the recovered one, marked as changed (forgetSavedScene), "Sauvegarder..." then offering
// the scene file its record names; the file becomes this editor's own recovery file and
// no other question is asked (the rest stay for the next start). Non sets the file and its
// record aside: renamed "aside-PID-STAMP.KVL" and ".record" in the same folder, never
// offered again and never deleted. A file that is no scene file (damaged, unreadable) is
// set aside the same way without a question, and RecoveryDamagedText says so.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// "%s" is the date and time the recovery file was made, as recoveryDate gives it.
inline constexpr const char* RecoveryQuestion =
    "Kavrel s'est arrêté sans enregistrer votre travail. Récupérer la scène enregistrée "
    "automatiquement le %s ?";
// "%s" is the date and time, then the name the file was set aside under.
inline constexpr const char* RecoveryDamagedText =
    "La scène enregistrée automatiquement le %s est illisible et n'a pas pu être récupérée. "
    "Le fichier a été mis de côté : %s";

// A recovery file that may be offered.
struct RecoveryCandidate {
    std::string file;      // the .KVL, with its folder
    std::string record;    // the record beside it (it may be missing)
    std::int64_t made = 0; // from the record, 0 when it has none
    std::string sceneFile; // from the record
};

// The recovery files of editors that no longer run, in stateFolder(), the newest first (by
// the record's time, then by name). Their files only: another user's are not listed.
std::vector<RecoveryCandidate> findRecoveryFiles();

// "22/12/2026 à 12:41", local time, of seconds since 1970; "une date inconnue" for 0.
std::string recoveryDate(std::int64_t made);

// Asks about each recovery file in turn as above. Call it once start-up has shown the
// frame and before a file named on the command line is loaded, which is loaded only when
// this returns false. Returns true when a scene was recovered (then shown in every view).
bool offerRecovery();
