// kvl runs the program's own operations on the global model, without windows. Commands
// are grouped by area; each area lists its commands in its own file, so adding one never
// touches another area's file.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kvl {

// Exit statuses of kvl, and the outcome of one command.
enum class Status {
    ok = 0,     // all went well
    failed = 1, // the command failed (a refused load, a failed save); the run goes on
    usage = 2,  // unknown command, wrong arguments, an index outside its table: stop
};

struct Outcome {
    Status status = Status::ok;
    // For `failed`: the program's error text, written to standard error as it stands.
    // For `usage`: the reason, written as "kvl: line N: REASON".
    std::string message;
};

using Words = std::span<const std::string_view>;

struct Command {
    std::string_view name;
    std::string_view usage; // the arguments after the name, as shown by --help: "X Y Z"
    // Runs the command with the words after its name; writes its output to stdout.
    Outcome (*run)(Words arguments);
};

std::span<const Command> sceneCommands();
std::span<const Command> viewCommands();
std::span<const Command> renderCommands();

// The command of `table` called `name`; assumes it is there (the commands name themselves).
const Command& findCommand(std::span<const Command> table, std::string_view name);

// Writes the scene in the format of the `print` command to standard output.
void printScene();
// Reads FILE as the editor reads a chosen file; on a refusal writes the program's error
// text to standard error. Returns the status of `kvl info` and of the `load` command.
Status loadFile(const char* name);

inline Outcome ok() {
    return {};
}
inline Outcome failed(std::string message) {
    return {Status::failed, std::move(message)};
}
inline Outcome usageError(std::string reason) {
    return {Status::usage, std::move(reason)};
}
// The usage error for a command called with the wrong arguments: "usage: NAME ARGS".
Outcome wrongArguments(const Command& command);
// The usage error "WHAT I outside 0..COUNT-1" (or "... table is empty").
Outcome indexOutside(std::string_view what, long long index, int count);

// Numbers in scripts are read and written with "." as the decimal point, whatever the
// locale. The whole word must be the number, and a double must be finite.
std::optional<int> parseInt(std::string_view word);
std::optional<double> parseDouble(std::string_view word);
// printf-like formatting of one double, locale-free: "%.9g" is general(9), "%.6f" is
// fixed(6), "%.17g" is general(17).
std::string formatGeneral(double value, int precision);
std::string formatFixed(double value, int precision);

// Splits a line into blank-separated words (the views point into `line`).
std::vector<std::string_view> splitWords(std::string_view line);

// The worst of two statuses, for the exit status of a run.
constexpr Status worse(Status a, Status b) {
    return a > b ? a : b;
}

} // namespace kvl
