// The editor's executable.
#include "app/startup.h"
#include "platform/startup.h"

int main(int argc, char** argv) {
    return platform::runProgram(argc, argv, WinMain);
}
