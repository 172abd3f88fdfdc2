// The message pump of the tests that drive real windows: what the queue holds, handed one
// message at a time to the caller's handling, until the queue stays empty.
#pragma once

#include "platform/window_internal.h"

namespace testing_support {

// Takes each queued message without waiting and passes it to `handle`, until three rounds
// in a row find the queue empty: Qt may need a few rounds to deliver what one round of
// messages causes. `handle` is called as handle(platform::MSG&).
template <class Handle>
void pumpUntilQuiet(Handle handle) {
    for (int quiet = 0; quiet < 3;) {
        platform::MSG message;
        if (platform::takeMessage(&message, false)) {
            handle(message);
            quiet = 0;
        } else {
            ++quiet;
        }
    }
}

} // namespace testing_support
