// kvl runs the program's own operations on the global model, without windows. Commands
// are grouped by area; each area lists its commands in its own file, so adding one never
// touches another area's file.
#pragma once

#include "exchange/exchange.h"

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
std::span<const Command> exchangeCommands();

// The command of `table` called `name`; assumes it is there (the commands name themselves).
const Command& findCommand(std::span<const Command> table, std::string_view name);

// The paragraph of --help that names the views a VIEW argument takes.
std::string viewNamesHelp();

// Imports `path` into the scene, or exports the scene to it, as the `import` and `export`
// commands and `kvl convert` do: one line on standard output says what was done (the
// adaptations of an import on the next line, the fan into triangles of an export to a
// format of triangles); a refusal is `failed` with the program's text and the reason.
Outcome importFile(const std::string& path, exchange::Format format, bool rawAxes);
Outcome exportFile(const std::string& path, exchange::Format format, bool rawAxes);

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
// The usage error for one bad argument of `command`: `word K "WORD" REASON; usage: NAME
// ARGS`, where `index` counts the arguments from 0 and K the words of the line, the
// command's name being word 1. Assumes index < arguments.size().
Outcome badArgument(const Command& command, Words arguments, std::size_t index,
                    std::string_view reason);
// badArgument for an argument that parseInt (or parseDouble) refused, with the reason: no
// number at all, a number out of range, or an infinity or NaN.
Outcome notAnInt(const Command& command, Words arguments, std::size_t index);
Outcome notADouble(const Command& command, Words arguments, std::size_t index);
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

// The words of one script line, or what is wrong with the line.
struct SplitLine {
    std::vector<std::string> words;
    std::string error; // empty when the line was split
};
// Splits a line into blank-separated words. A word that begins with a double quote runs
// to the next double quote that no backslash escapes, may hold blanks, and must end
// there; inside it \" stands for a quote and \\ for a backslash, and any other backslash
// for itself. Anywhere else a quote or a backslash is an ordinary character, so words
// written before quoting existed keep their meaning. An unclosed quote, or text right
// after the closing one, gives the error.
SplitLine splitWords(std::string_view line);

// The command called `name` in any area, or nullptr.
const Command* lookUpCommand(std::string_view name);
// Runs one script line through the command tables: an empty line or one whose first word
// begins with "#" does nothing; a line that cannot be split or names no command is a
// usage error that names what is wrong.
Outcome runLine(std::string_view line);

// The worst of two statuses, for the exit status of a run.
constexpr Status worse(Status a, Status b) {
    return a > b ? a : b;
}

} // namespace kvl
