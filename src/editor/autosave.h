// Automatic saving: while the scene has unsaved changes, a copy of it in a recovery file of
// the user's state folder, at most once a minute, so that a crash, a kill or a power cut
// loses a minute of work at most.
//
// The recovery file is a scene file like any other, named "recovery-PID-STAMP.KVL" (the
// editor's process id and the moment it started, so that two editors never share one) in
// stateFolder(), with a record beside it ("recovery-PID-STAMP.record") saying when it was
// made and which scene file it stands for. Both are written through writeFileReplacing
// (scene/scene_file.h): temporary file, flush, rename.
//
// The timing comes from a timer of no window (platform SetTimer) that the main loop hands
// to autosaveTick: a save falls due one minute after the first unsaved change, or after the
// last automatic save, and happens at the first tick after that when no drag or fence is in
// progress (modal loops never hand the tick on, so none is open either). The main thread
// only encodes the scene; the bytes are written on a thread of their own. A failed save is
// retried at the next tick and shows nothing, until three failures in a row, which are told
// once per run (AutosaveFailureText). A save, "Nouveau", a load (rememberSceneAsSaved) and a
// normal exit (endAutosave) remove the recovery file.
#pragma once

#include "platform/types.h"

#include <cstdint>
#include <string>
#include <vector>

// How long after the first unsaved change, or the last automatic save, the next one falls
// due; and how often the main loop's timer looks.
inline constexpr platform::ULONGLONG AutosaveInterval = 60'000;
inline constexpr unsigned AutosaveTimerPeriod = 1'000;
// Failures in a row after which the user is told, once per run.
inline constexpr int AutosaveFailuresTold = 3;

// The caption of the automatic saving's and the recovery's messages.
inline constexpr const char* AutosaveCaption = "Kavrel 0.1";
// Shown after AutosaveFailuresTold failures in a row, with the reason of the last one on the
// line below it.
inline constexpr const char* AutosaveFailureText =
    "L'enregistrement automatique de la scène a échoué plusieurs fois de suite : votre travail "
    "n'est pas protégé contre un arrêt de Kavrel. Enregistrez-le avec « Sauvegarder... ».";

// The state folder of the program: $XDG_STATE_HOME/kavrel when that variable holds an
// absolute path, else ~/.local/state/kavrel; with its closing '/'. Read from the
// environment at each call (the folder is not created here).
std::string stateFolder();
// The name of this editor's recovery file and of its record (stateFolder() included).
std::string ownRecoveryFile();
std::string ownRecoveryRecord();
// The part of the names between "recovery-" and the extension: "PID-STAMP", the same for
// the whole run.
const std::string& ownRecoveryStamp();

// What the record beside a recovery file says. Its text is two lines, "made SECONDS\n"
// (seconds since 1970, UTC) and "scene NAME\n" (NAME empty for a scene of no file; it runs to
// the end of the line, so a name with a line break is not kept).
struct RecoveryRecord {
    std::int64_t made = 0;
    std::string sceneFile;
};
std::string recoveryRecordText(const RecoveryRecord& record);
// The record of a record's text, or made 0 and no name when the text is no record.
RecoveryRecord parseRecoveryRecord(const std::string& text);

// The scene file the scene stands for: the one it was last saved to or loaded from; empty
// after "Nouveau" and at start. Kept in the record of the recovery file.
const std::string& sceneFileName();
void setSceneFileName(const std::string& name);

// Starts the timer (once per start-up; a second call restarts it) and forgets any earlier
// run's state. Assumes the platform has started.
void startAutosave();
// Handles the main loop's WM_TIMER whose wParam is `timerId`: returns false when it was not
// the automatic saving's timer. Otherwise collects a finished write, then, when a save is
// due and no drag or fence is in progress, encodes the scene and starts writing it.
bool autosaveTick(platform::UINT_PTR timerId);
// The scene now counts as saved: waits for a write in progress, removes the recovery file
// and its record, and starts the minute again from the next change. Called by
// rememberSceneAsSaved (editor/unsaved_work.h).
void discardRecoveryFile();
// The end of a normal run: stops the timer and discards the recovery file.
void endAutosave();

// Takes over a recovered scene: the recovery file `file` and its record `record` of an editor
// that ended (editor/recovery.h) become this editor's own, so that the next automatic save
// replaces them and a normal exit removes them. `image` is the file image they hold: it is
// not written again until the scene changes; `sceneFile` is the scene file they stand for
// (sceneFileName and recoveredSceneFile become it). The minute starts now. Returns false when
// they could not be taken over (they stay where they are).
bool adoptRecoveryFile(const std::string& file, const std::string& record,
                       std::vector<std::uint8_t> image, const std::string& sceneFile);

// The scene file a recovered scene stood for, until the scene is saved (or emptied, or
// another is loaded): "Sauvegarder..." offers its name. Empty otherwise.
const std::string& recoveredSceneFile();

// For tests: waits for a write in progress and collects it as the next tick would; then the
// number of failures in a row so far, and whether the failure has been told this run.
void waitForAutosaveWrite();
int autosaveFailuresInARow();
bool autosaveFailureTold();
