// Commands of the retained-mode renderer.
#include "kvl.h"

namespace kvl {

std::span<const Command> renderCommands() {
    return {};
}

} // namespace kvl
