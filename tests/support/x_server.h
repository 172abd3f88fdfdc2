// Tests that need a real X server start one with Xvfb. Where Xvfb is missing such a test
// fails, so that a machine without it cannot pass them unrun; setting
// KAVREL_ALLOW_NO_XVFB=1 turns that into a skip, for a developer who knows. CI never sets it.
#pragma once

#include <gtest/gtest.h>

namespace testing_support {

// Whether the Xvfb program is on the PATH.
bool xvfbInstalled();
// Whether KAVREL_ALLOW_NO_XVFB=1 lets the X server tests skip where Xvfb is missing.
bool missingXvfbAllowed();

} // namespace testing_support

// Put first in a test that starts Xvfb.
#define KAVREL_NEED_XVFB()                                                                         \
    do {                                                                                           \
        if (!testing_support::xvfbInstalled()) {                                                   \
            if (testing_support::missingXvfbAllowed())                                             \
                GTEST_SKIP() << "Xvfb is not installed (KAVREL_ALLOW_NO_XVFB=1)";                  \
            FAIL() << "Xvfb is not installed; install xvfb, or set KAVREL_ALLOW_NO_XVFB=1 to "     \
                      "skip the tests that need an X server";                                      \
        }                                                                                          \
    } while (false)
