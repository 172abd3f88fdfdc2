// The record of the process-wide window settings.
#pragma once

#include "platform/types.h"

class Application {
public:
    // Stores the three values; start-up calls it once with the process instance,
    // SW_SHOWMAXIMIZED and the desktop's depth (16 or 24).
    void setup(platform::HINSTANCE processInstance, int firstShowCommand, int depth);

    platform::HINSTANCE instance = nullptr; // holds the resources, classes and windows
    int showCommand = 0;                    // how a top-level window is first shown
    int bitsPerPixel = 0;                   // the desktop's depth, 16 or 24
};

// The program's one Application (defined in editor/globals.cpp).
extern Application theApplication;
