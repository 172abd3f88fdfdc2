/*
 * Keeps the settings that AppWindow::prepare copies, so setup must run first.
 */
#include "framework/application.h"

void Application::setup(platform::HINSTANCE processInstance, int firstShowCommand, int depth) {
    instance = processInstance;
    showCommand = firstShowCommand;
    bitsPerPixel = depth;
}
