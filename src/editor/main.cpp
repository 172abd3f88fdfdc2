// The editor's executable: the command line first, so that it answers without a display,
// then the program.
#include "editor/command_line.h"
#include "editor/startup.h"
#include "platform/startup.h"

#include <cstdio>

int main(int argc, char** argv) {
    const CommandLine line = parseCommandLine(argc, argv);
    switch (line.action) {
    case CommandLine::Action::help:
        std::fputs(EditorHelpText, stdout);
        return 0;
    case CommandLine::Action::version:
        std::fputs(editorVersionText().c_str(), stdout);
        return 0;
    case CommandLine::Action::wrong:
        std::fprintf(stderr, "kavrel : %s\n%s", line.reason.c_str(), EditorUsageText);
        return WrongCommandLineStatus;
    case CommandLine::Action::run:
        break;
    }
    // Qt sees only the program's name: the arguments have been read above.
    int qtArgumentCount = 1;
    return platform::runProgram(qtArgumentCount, argv, WinMain, line.file.c_str());
}
