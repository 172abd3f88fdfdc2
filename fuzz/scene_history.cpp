// Sequences of editing operations, undos and redos over arbitrary bytes (the language of
// tests/support/history_sequence.h): every undo must give back exactly the state before
// its step, every redo exactly the state after it, and the mesh builder must follow.
#include "../tests/support/history_sequence.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Long inputs add nothing a short one cannot reach but time.
    if (size > 4096)
        return 0;
    const std::string fault = history_sequence::run({data, size});
    if (!fault.empty()) {
        std::fprintf(stderr, "%s\n", fault.c_str());
        std::abort();
    }
    return 0;
}
