// kvl: the program's model and operations from the command line, without windows.
#include "kvl.h"

#include "framework/version.h"
#include "scene/editing.h"
#include "scene/holders.h"

#include <array>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

namespace {

using kvl::Command;
using kvl::Status;

// The text ends with the "Commands:" heading because printHelp continues straight on with the
// list.
constexpr const char* HelpText = R"(Usage:
  kvl info FILE       read FILE as the editor reads a chosen file, then print the scene
  kvl run [SCRIPT]    run the commands of SCRIPT, or of standard input when SCRIPT is
                      absent or "-"
  kvl convert IN OUT [--format NAME] [--from NAME] [--to NAME] [--raw-axes]
                      read IN and write its mesh to OUT; the formats follow the
                      extensions (in any letter case), --format names the format of
                      whichever has no known extension, --from and --to name one side;
                      NAME is one of kvl obj ply ply-ascii off stl stl-ascii gltf glb
                      (PLY and STL are written binary unless -ascii is named);
                      --raw-axes keeps coordinates and corner orders as they are
  kvl -h, --help      show this text
  kvl --version       show the version

Exit status: 0 when all went well; 1 when a command failed (a refused load, a failed
save: the error text goes to standard error and the run goes on with the next line);
2 for a usage or script error (an unknown command, wrong arguments, an index outside its
table): "kvl: line N: REASON" on standard error, and nothing after that line runs.

Scripts: one command per line, words separated by blanks; empty lines and lines
beginning with "#" are skipped. Numbers are read and written with "." as the decimal
point, whatever the locale.

Commands:
)";

// The list is built from the same four tables that lookUpCommand searches, so a command added to
// one of them shows up here without any change to the text above.
void printHelp() {
    std::fputs(HelpText, stdout);
    for (const auto& area : {kvl::sceneCommands(), kvl::viewCommands(), kvl::renderCommands(),
                             kvl::exchangeCommands()})
        for (const Command& command : area) {
            std::string line = "  ";
            line += command.name;
            if (!command.usage.empty()) {
                line += ' ';
                line += command.usage;
            }
            std::puts(line.c_str());
        }
    std::printf("\n%s\n", kvl::viewNamesHelp().c_str());
}

// Runs the script read from `in`; `name` names it in the error when it cannot be read
// (a folder opens as a stream but fails at the first read).
Status runScript(std::istream& in, const char* name) {
    // Holds the worst status so far: a failed line followed by good ones still ends the run with
    // failed.
    Status status = Status::ok;
    std::string line;
    // Blank and comment lines are counted too, so the number in an error matches the line in the
    // script.
    for (long lineNumber = 1; std::getline(in, line); ++lineNumber) {
        const kvl::Outcome outcome = kvl::runLine(line);
        // Pushes out the command's output before any error text, so the two appear in order when
        // both streams go to the same place.
        std::fflush(stdout);
        // Stops at once, and earlier failures need no merging because usage is already the worst
        // status.
        if (outcome.status == Status::usage) {
            std::fprintf(stderr, "kvl: line %ld: %s\n", lineNumber, outcome.message.c_str());
            return Status::usage;
        }
        // A failure with an empty message prints nothing here, which suits a command whose error
        // text is already written, as loadFile does itself.
        if (outcome.status == Status::failed && !outcome.message.empty())
            std::fprintf(stderr, "%s\n", outcome.message.c_str());
        status = kvl::worse(status, outcome.status);
    }
    // getline ends the loop both at the end of the input and on a read error; only bad() tells
    // them apart. A read error outranks whatever the lines before it returned.
    if (in.bad()) {
        std::fprintf(stderr, "kvl: cannot read %s\n", name);
        return Status::usage;
    }
    return status;
}

// The usage line, after `reason` (what was wrong) when there is one.
int usage(const std::string& reason = "") {
    // Returns the exit status as an int, so callers can print the reason and leave in one
    // statement.
    if (!reason.empty())
        std::fprintf(stderr, "kvl: %s\n", reason.c_str());
    std::fputs("kvl: usage: kvl info FILE | kvl run [SCRIPT] | kvl convert IN OUT [OPTIONS] | "
               "kvl --help | kvl --version\n",
               stderr);
    return static_cast<int>(Status::usage);
}

// kvl convert: the arguments after the action.
int convert(int count, char** words) {
    std::vector<std::string> files;
    // These stay empty until named, which lets the side lambda tell a named format from one to be
    // worked out. A repeated option overwrites the earlier one.
    std::optional<exchange::Format> either, from, to;
    bool rawAxes = false;
    for (int i = 0; i < count; ++i) {
        const std::string word = words[i];
        if (word == "--raw-axes") {
            rawAxes = true;
            continue;
        }
        if (word == "--format" || word == "--from" || word == "--to") {
            // The name is taken from the next word, so an option standing last must be refused
            // before i moves past the arguments.
            if (i + 1 == count)
                return usage(word + " needs a format NAME");
            const auto format = exchange::formatNamed(words[++i]);
            if (!format)
                return usage(std::string("unknown format ") + words[i]);
            (word == "--format" ? either : word == "--from" ? from : to) = format;
            continue;
        }
        // Options may stand before, between or after the files. A file whose name begins with "--"
        // has to be given with a path, such as ./--name.
        if (word.starts_with("--"))
            return usage("unknown option " + word);
        files.push_back(word);
    }
    if (files.size() != 2)
        return usage("convert takes IN and OUT");
    // The format named for this side wins, then the extension, and --format comes last. For in.obj
    // and out.dat with --format ply, the input is still read as obj and only the output becomes
    // ply.
    const auto side = [&either](const std::string& name, std::optional<exchange::Format> named) {
        if (named)
            return named;
        const auto known = exchange::formatOfPath(name);
        return known ? known : either;
    };
    from = side(files[0], from);
    to = side(files[1], to);
    // Both formats are settled before the scene is built or a file is read, so a usage error
    // leaves OUT untouched.
    if (!from)
        return usage("no format for " + files[0] + ": name it with --from or --format");
    if (!to)
        return usage("no format for " + files[1] + ": name it with --to or --format");
    buildRetainedScene();
    newScene();
    // Starts as ok, so the branch that loads with loadFile goes on to the export without setting
    // it.
    kvl::Outcome outcome;
    // loadFile takes no rawAxes, so for this format the flag affects only the export.
    if (*from == exchange::Format::kvl) {
        // Returns directly because loadFile has already written the error; going on to the common
        // end would print an empty line.
        if (kvl::loadFile(files[0].c_str()) != Status::ok)
            return static_cast<int>(Status::failed);
    } else {
        outcome = kvl::importFile(files[0], *from, rawAxes);
    }
    // The export runs only after a successful read, so a refused import never writes OUT.
    if (outcome.status == Status::ok)
        outcome = kvl::exportFile(files[1], *to, rawAxes);
    if (outcome.status != Status::ok)
        std::fprintf(stderr, "%s\n", outcome.message.c_str());
    return static_cast<int>(outcome.status);
}

} // namespace

int main(int argc, char** argv) {
    // Guards the read of argv[1] below.
    if (argc < 2)
        return usage();
    const std::string action = argv[1];
    if (action == "--help" || action == "-h" || action == "--version") {
        if (argc != 2)
            return usage(action + " takes no arguments");
        if (action == "--version")
            std::printf("kvl %s %s\n", kavrel::ProgramName, kavrel::ProgramVersion);
        else
            printHelp();
        return 0;
    }
    if (action == "info") {
        if (argc != 3)
            return usage("info takes one FILE");
        buildRetainedScene();
        const Status status = kvl::loadFile(argv[2]);
        // The scene is printed only after a successful load; on a refusal loadFile has written the
        // reason and its status becomes the exit status.
        if (status == Status::ok)
            kvl::printScene();
        return static_cast<int>(status);
    }
    if (action == "run") {
        if (argc > 3)
            return usage("run takes at most one SCRIPT");
        buildRetainedScene();
        // The count is tested first, so argv[2] is compared only when a script was given.
        if (argc == 2 || std::strcmp(argv[2], "-") == 0)
            return static_cast<int>(runScript(std::cin, "standard input"));
        std::ifstream script(argv[2]);
        // A script that cannot be opened gives the usage status, with the same wording runScript
        // uses when reading fails later.
        if (!script) {
            std::fprintf(stderr, "kvl: cannot read %s\n", argv[2]);
            return static_cast<int>(Status::usage);
        }
        return static_cast<int>(runScript(script, argv[2]));
    }
    if (action == "convert")
        return convert(argc - 2, argv + 2);
    // The leading '-' only chooses the wording; both cases exit with the usage status.
    return usage((action.starts_with('-') ? "unknown option " : "unknown command ") + action);
}
