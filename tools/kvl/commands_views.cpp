// Commands of the orthographic views.
#include "kvl.h"

namespace kvl {

std::span<const Command> viewCommands() {
    return {};
}

} // namespace kvl
