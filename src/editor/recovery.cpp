/*
 * Finds scenes left behind by editors that no longer run and offers them one by one. The file
 * names decide which are candidates; the record beside each gives its date and the scene it stood
 * for. offerRecovery reads and parses a candidate before asking, so the question is put only for a
 * scene that can be loaded. A damaged or refused file is renamed out of the search, and the first
 * accepted one ends the round.
 */
#include "editor/recovery.h"

#include "editor/autosave.h"
#include "editor/unsaved_work.h"
#include "platform/file.h"
#include "platform/message_box.h"
#include "scene/file_access.h"
#include "scene/scene_file.h"
#include "views/view_window.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <optional>
#include <string_view>

namespace {

constexpr std::string_view RecoveryPrefix = "recovery-";
constexpr std::string_view AsidePrefix = "aside-";
constexpr std::string_view SceneExtension = ".KVL";
constexpr std::string_view RecordExtension = ".record";

// The "PID-STAMP" of a recovery file's name and its process id, or nothing when the name is
// not exactly "recovery-PID-STAMP.KVL".
struct NameParts {
    std::string stamp;
    platform::DWORD process = 0;
};
// "recovery-1234-567.KVL" gives the stamp "1234-567" and the process 1234.
std::optional<NameParts> recoveryName(std::string_view name) {
    if (!name.starts_with(RecoveryPrefix) || !name.ends_with(SceneExtension))
        return std::nullopt;
    // The prefix and the extension cannot overlap in a name that passed both tests, so the length
    // does not go below zero; at worst the stamp is empty, and the dash test refuses it.
    const std::string_view stamp = name.substr(
        RecoveryPrefix.size(), name.size() - RecoveryPrefix.size() - SceneExtension.size());
    const std::size_t dash = stamp.find('-');
    // Both numbers must be there. Ten digits are enough for any 32-bit id, and the limit keeps the
    // sum below from overflowing 64 bits.
    if (dash == 0 || dash == std::string_view::npos || dash + 1 == stamp.size() || dash > 10)
        return std::nullopt;
    std::uint64_t process = 0;
    for (std::size_t i = 0; i < stamp.size(); ++i) {
        if (i == dash)
            continue;
        // A second dash fails here too, so the stamp has exactly one.
        if (stamp[i] < '0' || stamp[i] > '9')
            return std::nullopt;
        if (i < dash)
            process = process * 10 + static_cast<std::uint64_t>(stamp[i] - '0');
    }
    // Checked before the cast, which would otherwise cut a larger number down to some other
    // process's id.
    if (process == 0 || process > 0xFFFFFFFFu)
        return std::nullopt;
    return NameParts{std::string(stamp), static_cast<platform::DWORD>(process)};
}

// The whole of a file, or nothing when it cannot be read.
std::optional<std::vector<std::uint8_t>> readWhole(const std::string& name) {
    SceneFile file;
    if (file.open(name.c_str()) == 0)
        return std::nullopt;
    std::vector<std::uint8_t> bytes(file.size);
    const std::size_t read = file.readBytes(bytes.data(), bytes.size());
    // A short read counts as failure, so a caller never gets part of a file. An empty file gives
    // an empty vector, not nothing.
    const bool complete = read == bytes.size() && !file.readFailed();
    file.close();
    if (!complete)
        return std::nullopt;
    return bytes;
}

// Renames the file and its record "aside-..."; returns the file's new name.
std::string setAside(const RecoveryCandidate& candidate) {
    const auto rename = [](const std::string& from) {
        // Without a slash, rfind gives npos and adding 1 wraps to 0, so a bare name works as well.
        const std::size_t slash = from.rfind('/') + 1;
        // "recovery-12-34.KVL" becomes "aside-12-34.KVL" in the same folder; findRecoveryFiles no
        // longer matches it.
        std::string to = from.substr(0, slash) + std::string(AsidePrefix) +
                         from.substr(slash + RecoveryPrefix.size());
        platform::MoveFileExA(from.c_str(), to.c_str(), 0);
        return to;
    };
    rename(candidate.record);
    return rename(candidate.file);
}

std::string formatted(const char* pattern, const std::string& first,
                      const std::string& second = "") {
    // Long enough for any result, as each "%s" gives way to a text whose size is counted. A
    // pattern with a single "%s" ignores the second text.
    std::string text(std::string_view(pattern).size() + first.size() + second.size(), '\0');
    const int length =
        std::snprintf(text.data(), text.size() + 1, pattern, first.c_str(), second.c_str());
    // Cuts the spare room; a negative length, snprintf's error, gives an empty text.
    text.resize(static_cast<std::size_t>(std::max(length, 0)));
    return text;
}

} // namespace

std::vector<RecoveryCandidate> findRecoveryFiles() {
    const std::string folder = stateFolder();
    const platform::DWORD self = platform::GetCurrentProcessId();
    std::vector<RecoveryCandidate> candidates;
    for (const std::string& name :
         platform::FindOwnFilesA(folder.c_str(), std::string(RecoveryPrefix).c_str())) {
        const auto parts = recoveryName(name);
        if (!parts || parts->stamp == ownRecoveryStamp())
            continue;
        // This process's id with another stamp is an editor that had it before.
        if (parts->process != self && platform::IsProcessRunning(parts->process))
            continue;
        RecoveryCandidate candidate;
        candidate.file = folder + name;
        candidate.record =
            folder + std::string(RecoveryPrefix) + parts->stamp + std::string(RecordExtension);
        // A missing or unreadable record does not exclude the scene: its date stays 0 and its
        // scene name empty.
        if (const auto text = readWhole(candidate.record)) {
            const RecoveryRecord record =
                parseRecoveryRecord(std::string(text->begin(), text->end()));
            candidate.made = record.made;
            candidate.sceneFile = record.sceneFile;
        }
        candidates.push_back(std::move(candidate));
    }
    std::sort(candidates.begin(), candidates.end(),
              [](const RecoveryCandidate& a, const RecoveryCandidate& b) {
                  // Undated files come after the dated ones, and equal dates are ordered by name,
                  // so the order does not depend on how the folder was listed.
                  return a.made != b.made ? a.made > b.made : a.file > b.file;
              });
    return candidates;
}

std::string recoveryDate(std::int64_t made) {
    if (made == 0)
        return "une date inconnue";
    const std::time_t moment = static_cast<std::time_t>(made);
    std::tm local{};
    if (localtime_r(&moment, &local) == nullptr)
        return "une date inconnue";
    char text[32];
    std::strftime(text, sizeof text, "%d/%m/%Y à %H:%M", &local);
    return text;
}

bool offerRecovery() {
    // The list is made once, before any renaming, so setting files aside does not disturb the
    // loop.
    for (const RecoveryCandidate& candidate : findRecoveryFiles()) {
        const std::string date = recoveryDate(candidate.made);
        const auto bytes = readWhole(candidate.file);
        const auto contents = bytes ? parseSceneFile(*bytes) : std::optional<SceneFileContents>();
        if (!contents) {
            const std::string aside = setAside(candidate);
            platform::MessageBoxA(nullptr, formatted(RecoveryDamagedText, date, aside).c_str(),
                                  AutosaveCaption, platform::MB_OK | platform::MB_ICONWARNING);
            continue;
        }
        // Any answer but "Oui" counts as a refusal and leads on to the next file.
        if (platform::MessageBoxA(nullptr, formatted(RecoveryQuestion, date).c_str(),
                                  AutosaveCaption, platform::MB_YESNO) != platform::IDYES) {
            setAside(candidate);
            continue;
        }
        // The scene is replaced first and then marked as changed, so that the mark applies to the
        // recovered scene.
        applySceneFile(*contents);
        forgetSavedScene();
        adoptRecoveryFile(candidate.file, candidate.record, *bytes, candidate.sceneFile);
        requestRedraw(0);
        // The remaining candidates keep their names, so a later start finds them again.
        return true;
    }
    return false;
}
