// The accelerator table "ACCEL1": the keys of the main menu's commands. They work while the
// frame or any view has the focus (the main loop applies the table, editor/startup.h), and
// the menus show each one beside its item. One row per key; a command may have several
// keys (the menu shows its first).
#include "editor/frame_procedure.h"
#include "editor/resources.h"

#include "platform/accelerators.h"

#include <array>

using platform::ACCEL;
using platform::FCONTROL;
using platform::FSHIFT;
using platform::FVIRTKEY;

namespace {

constexpr ACCEL control(char letter, int command) {
    return {FVIRTKEY | FCONTROL, static_cast<platform::WORD>(letter),
            static_cast<platform::WORD>(command)};
}

constexpr std::array accelerators{
    control('N', NewCommand),
    control('O', LoadCommand),
    control('S', SaveCommand),
    control('Q', QuitCommand),
    ACCEL{FVIRTKEY, static_cast<platform::WORD>(platform::VK_DELETE), DeleteCommand},
    control('I', InvertCommand),
    control('F', FaceCommand),
    control('Z', UndoCommand),
    control('Y', RedoCommand), // shown in the menu: the first row of its command
    ACCEL{FVIRTKEY | FCONTROL | FSHIFT, 'Z', RedoCommand},
};

} // namespace

void registerAccelerators() {
    platform::registerAcceleratorTable("ACCEL1", accelerators);
}
