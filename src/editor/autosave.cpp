/*
 * Keeps a recovery copy of a scene with unsaved changes, written in the background and removed
 * once it is no longer needed. The timer started by startAutosave drives autosaveTick, which
 * encodes the scene on the calling thread and hands the bytes to a WriteJob; a later tick, or any
 * call that must wait, takes in the result through collect. At most one job exists at a time, and
 * only its thread touches its data until it finishes. All other state sits in one AutosaveState,
 * used without a lock by the calling thread alone.
 */
#include "editor/autosave.h"

#include "editor/unsaved_work.h"
#include "platform/file.h"
#include "platform/message_box.h"
#include "platform/timer.h"
#include "scene/scene_file.h"
#include "views/interaction.h"

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <span>
#include <system_error>
#include <thread>

namespace {

// One write of the recovery file and its record, on a thread of its own, on bytes that
// belong to it alone.
struct WriteJob {
    std::string file;
    std::string record;
    std::string folder;
    std::vector<std::uint8_t> image;
    std::string recordText;
    // The one member read by another thread while the write runs; the rest are read back after the
    // join.
    std::atomic<bool> finished{false};
    int result = 0;
    SceneFileError error;
    std::thread thread;

    // The thread holds a reference to this object, so it must stay at one address: it is neither
    // copied nor moved, only owned through a pointer.
    WriteJob() = default;
    WriteJob(const WriteJob&) = delete;
    WriteJob& operator=(const WriteJob&) = delete;
    // A run that ends without endAutosave (a test, an exit from inside start-up) still
    // lets the write finish rather than end the process on a running thread.
    ~WriteJob() {
        if (thread.joinable())
            thread.join();
    }
};

void writeRecovery(WriteJob& job) {
    // A private folder: the scenes in it are the user's.
    std::error_code ignored;
    // True only when the folder was newly made, so a folder that already exists keeps its
    // permissions. Errors are dropped here because a missing folder shows up as a failed write
    // below.
    if (std::filesystem::create_directories(job.folder, ignored))
        std::filesystem::permissions(job.folder, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::replace, ignored);
    const auto* text = reinterpret_cast<const std::uint8_t*>(job.recordText.data());
    // The scene goes first and the record only after it succeeded, so a failed scene write never
    // puts a new record beside an old scene.
    job.result = writeFileReplacing(job.file.c_str(), job.image, &job.error) == 1 &&
                         writeFileReplacing(job.record.c_str(),
                                            std::span(text, job.recordText.size()), &job.error) == 1
                     ? 1
                     : 0;
    // Set last: once a tick sees it, the join in collect has next to nothing left to wait for.
    job.finished = true;
}

struct AutosaveState {
    // 0 means that no timer is running.
    platform::UINT_PTR timer = 0;
    std::string sceneFile;
    std::string recoveredSceneFile;
    // Whether the scene was seen with unsaved changes, and since when the minute runs: the
    // first change seen, or the last automatic save.
    bool changed = false;
    platform::ULONGLONG minuteStart = 0;
    // The image last written (empty: none since the scene was last saved).
    std::vector<std::uint8_t> written;
    // Failed writes in a row; one success sets it back to 0.
    int failures = 0;
    bool retryDue = false; // the last write failed: the next tick tries again
    bool failureTold = false;
    std::string lastReason;
    std::unique_ptr<WriteJob> job;
};

// Built on first use. At exit its destruction also destroys a remaining job, which joins its
// thread.
AutosaveState& state() {
    static AutosaveState autosave;
    return autosave;
}

// Wall-clock time, because the record is meant to outlast this process; the interval between
// writes is measured with GetTickCount64 instead.
std::int64_t secondsNow() {
    using namespace std::chrono;
    return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
}

// Waits for the job in progress, if any, and takes in its outcome.
void collect(AutosaveState& autosave) {
    if (!autosave.job)
        return;
    autosave.job->thread.join();
    if (autosave.job->result == 1) {
        autosave.failures = 0;
        // Only a successful write updates this, so it keeps matching what autosaveTick may skip
        // writing again.
        autosave.written = std::move(autosave.job->image);
    } else {
        ++autosave.failures;
        autosave.retryDue = true;
        autosave.lastReason = sceneFileErrorReason(autosave.job->error);
    }
    autosave.job.reset();
}

void removeOwnFiles() {
    platform::DeleteFileA(ownRecoveryFile().c_str());
    platform::DeleteFileA(ownRecoveryRecord().c_str());
}

// Speaks once, when the failures in a row reach AutosaveFailuresTold. A later success does not
// rearm it; startAutosave does, by resetting the whole state.
void tellFailure(AutosaveState& autosave) {
    if (autosave.failures < AutosaveFailuresTold || autosave.failureTold)
        return;
    // Set before the box opens, so a tick handled while it is open cannot open a second one.
    autosave.failureTold = true;
    std::string text = AutosaveFailureText;
    if (!autosave.lastReason.empty())
        text += "\n" + autosave.lastReason;
    platform::MessageBoxA(nullptr, text.c_str(), AutosaveCaption,
                          platform::MB_OK | platform::MB_ICONWARNING);
}

} // namespace

std::string stateFolder() {
    const char* state = std::getenv("XDG_STATE_HOME");
    // A relative XDG_STATE_HOME is ignored, since the folder would then depend on the current
    // directory.
    if (state != nullptr && state[0] == '/')
        return std::string(state) + "/kavrel/";
    const char* home = std::getenv("HOME");
    return std::string(home != nullptr ? home : "") + "/.local/state/kavrel/";
}

// Fixed at the first call and the same for the rest of the run, so every later write, move and
// delete names the same pair of files. The start time separates runs that were given the same
// process id.
const std::string& ownRecoveryStamp() {
    static const std::string stamp = [] {
        using namespace std::chrono;
        const auto started =
            duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
        return std::to_string(platform::GetCurrentProcessId()) + "-" + std::to_string(started);
    }();
    return stamp;
}

std::string ownRecoveryFile() {
    return stateFolder() + "recovery-" + ownRecoveryStamp() + ".KVL";
}

std::string ownRecoveryRecord() {
    return stateFolder() + "recovery-" + ownRecoveryStamp() + ".record";
}

std::string recoveryRecordText(const RecoveryRecord& record) {
    std::string name = record.sceneFile;
    // The record is read line by line: a name with a line break would come back cut short and
    // point to another file, so none is stored.
    if (name.find('\n') != std::string::npos)
        name.clear();
    return "made " + std::to_string(record.made) + "\nscene " + name + "\n";
}

// The result is filled only after the whole text has passed, so a malformed record comes back as a
// default RecoveryRecord. For "made 12", then "scene a.KVL", each ended by a line break, madeEnd
// is 7, sceneStart 8 and nameEnd 19, giving 12 and the 5 characters from position 14.
RecoveryRecord parseRecoveryRecord(const std::string& text) {
    RecoveryRecord record;
    if (!text.starts_with("made "))
        return record;
    const std::size_t madeEnd = text.find('\n');
    // Adding 1 to npos would wrap to 0 and look like a valid position, so npos is passed on as it
    // is.
    const std::size_t sceneStart = madeEnd == std::string::npos ? madeEnd : madeEnd + 1;
    if (sceneStart == std::string::npos || text.compare(sceneStart, 6, "scene ") != 0)
        return record;
    std::int64_t made = 0;
    for (std::size_t i = 5; i < madeEnd; ++i) {
        // The bound is tested before multiplying: at or below it, made * 10 + 9 still fits in 64
        // bits.
        if (text[i] < '0' || text[i] > '9' || made > (INT64_MAX - 9) / 10)
            return record;
        made = made * 10 + (text[i] - '0');
    }
    const std::size_t nameEnd = text.find('\n', sceneStart);
    if (nameEnd == std::string::npos)
        return record;
    record.made = made;
    record.sceneFile = text.substr(sceneStart + 6, nameEnd - sceneStart - 6);
    return record;
}

const std::string& sceneFileName() {
    return state().sceneFile;
}

void setSceneFileName(const std::string& name) {
    state().sceneFile = name;
}

// Can be called again to start afresh: the running write is collected and the old timer stopped
// before the reset would lose its id. Only the scene file name survives.
void startAutosave() {
    AutosaveState& autosave = state();
    collect(autosave);
    if (autosave.timer != 0)
        platform::KillTimer(nullptr, autosave.timer);
    const std::string sceneFile = autosave.sceneFile;
    autosave = AutosaveState{};
    autosave.sceneFile = sceneFile;
    autosave.timer = platform::SetTimer(nullptr, 0, AutosaveTimerPeriod, nullptr);
}

// Returns true when the tick belongs to this timer, whether or not anything was written, and false
// for any other timer.
bool autosaveTick(platform::UINT_PTR timerId) {
    AutosaveState& autosave = state();
    // The stored id is 0 while no timer runs, so a 0 must not count as a match.
    if (timerId == 0 || timerId != autosave.timer)
        return false;
    if (autosave.job) {
        if (!autosave.job->finished)
            return true;
        collect(autosave);
    }
    // Neither a half-done drag or fence is saved, nor does the failure box interrupt one; the next
    // tick looks again.
    if (dragActive || fenceActive)
        return true;
    tellFailure(autosave);
    const platform::ULONGLONG now = platform::GetTickCount64();
    if (!autosave.changed) {
        if (!sceneHasUnsavedChanges())
            return true;
        autosave.changed = true;
        autosave.minuteStart = now;
    }
    // A failed write is retried without waiting for the interval.
    if (!autosave.retryDue && now - autosave.minuteStart < AutosaveInterval)
        return true;
    std::vector<std::uint8_t> image = encodeScene();
    if (!differsFromSavedScene(image)) {
        // Changed back by hand: the scene file holds it all, a recovery file nothing more.
        autosave.changed = false;
        if (!autosave.written.empty()) {
            removeOwnFiles();
            autosave.written.clear();
        }
        return true;
    }
    // minuteStart is left alone here, so the next tick that finds a different image writes it at
    // once.
    if (image == autosave.written)
        return true;
    auto job = std::make_unique<WriteJob>();
    job->file = ownRecoveryFile();
    job->record = ownRecoveryRecord();
    job->folder = stateFolder();
    job->image = std::move(image);
    job->recordText = recoveryRecordText(RecoveryRecord{secondsNow(), autosave.sceneFile});
    autosave.minuteStart = now;
    autosave.retryDue = false;
    // Taken before job is moved into the state; the move passes on the pointer, and the object the
    // thread refers to stays in place.
    WriteJob& started = *job;
    job->thread = std::thread([&started] { writeRecovery(started); });
    autosave.job = std::move(job);
    return true;
}

void discardRecoveryFile() {
    AutosaveState& autosave = state();
    // A write still running could create the files again after they were deleted, so it is waited
    // for first.
    collect(autosave);
    // Also after a failure, which may have left the scene without its record.
    removeOwnFiles();
    autosave.written.clear();
    autosave.changed = false;
    autosave.failures = 0;
    autosave.retryDue = false;
    autosave.recoveredSceneFile.clear();
}

void endAutosave() {
    AutosaveState& autosave = state();
    // Goes before the timer is cleared, but no tick can come between, as both happen in this one
    // call.
    discardRecoveryFile();
    if (autosave.timer != 0)
        platform::KillTimer(nullptr, autosave.timer);
    autosave.timer = 0;
}

// Makes a recovery file found on disk this run's own by renaming it, so later saves replace it and
// a discard removes it. If the scene file cannot be moved, it returns false with the names and
// image in the state unchanged; a record that cannot be moved does not count as failure.
bool adoptRecoveryFile(const std::string& file, const std::string& record,
                       std::vector<std::uint8_t> image, const std::string& sceneFile) {
    AutosaveState& autosave = state();
    // A write in progress targets the same name and could overwrite the adopted file.
    collect(autosave);
    std::error_code ignored;
    std::filesystem::create_directories(stateFolder(), ignored);
    if (platform::MoveFileExA(file.c_str(), ownRecoveryFile().c_str(),
                              platform::MOVEFILE_REPLACE_EXISTING) == 0)
        return false;
    platform::MoveFileExA(record.c_str(), ownRecoveryRecord().c_str(),
                          platform::MOVEFILE_REPLACE_EXISTING);
    autosave.sceneFile = sceneFile;
    autosave.recoveredSceneFile = sceneFile;
    // Remembering the adopted bytes keeps the next saves from writing the same image again.
    autosave.written = std::move(image);
    autosave.changed = true;
    autosave.minuteStart = platform::GetTickCount64();
    autosave.failures = 0;
    return true;
}

const std::string& recoveredSceneFile() {
    return state().recoveredSceneFile;
}

void waitForAutosaveWrite() {
    collect(state());
}

int autosaveFailuresInARow() {
    return state().failures;
}

bool autosaveFailureTold() {
    return state().failureTold;
}
