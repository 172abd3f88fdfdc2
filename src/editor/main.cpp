// The editor's executable.
#include "editor/startup.h"
#include "platform/startup.h"

int main(int argc, char** argv) {
    return platform::runProgram(argc, argv, WinMain);
}
