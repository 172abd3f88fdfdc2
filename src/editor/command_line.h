// The editor's command line: `kavrel [FILE]`, `kavrel --help`, `kavrel --version`.
//
// Read before anything of the window system is made, so that --help, --version and a
// wrong command line answer without a display. Qt's own options (-platform, -display...)
// are not taken: its environment variables do the same.
#pragma once

#include <string>

struct CommandLine {
    enum class Action {
        run,     // start the editor, then load `file` when it is not empty
        help,    // print EditorHelpText and end with status 0
        version, // print editorVersionText() and end with status 0
        wrong,   // print `reason` and EditorUsageText on standard error, end with status 2
    };
    Action action = Action::run;
    std::string file;
    std::string reason; // for `wrong`: what was wrong, in French
};

// The exit status of a wrong command line.
inline constexpr int WrongCommandLineStatus = 2;

// Reads the arguments after the program's name (argv[1] to argv[argc - 1]). "-h" and
// "--help" ask for the help, "--version" for the version, each alone; "--" ends the
// options, so that the next argument is FILE whatever it begins with; "-" alone is a
// file name. Any other argument beginning with "-" is an unknown option, and more than
// one FILE is wrong too. Assumes argv holds argc pointers to strings.
CommandLine parseCommandLine(int argc, const char* const* argv);

// The text of --help (French, ending in a newline), listing every option above.
extern const char* const EditorHelpText;
// The line after a wrong command line's reason: the forms the command line takes.
extern const char* const EditorUsageText;
// "kavrel VERSION\n", with the project's version (framework/version.h).
std::string editorVersionText();
