// Placeholder bodies until the platform start and the resource registry land.
#include "platform/resources.h"
#include "platform/startup.h"
#include "platform/window.h"

#include <QApplication>

namespace platform {

namespace {
// InstanceObject is only declared at this point, not defined, so no object of it can be made here;
// the handle is a null pointer.
InstanceObject* const theInstance = nullptr;
}

int runProgram(int& argc, char** argv, EntryPoint entry) {
    QApplication application(argc, argv);
    return entry(processInstance(), nullptr, nullptr, SW_SHOWNORMAL);
}

bool loadFrenchTranslations() {
    // False tells callers that no catalogue was found and that Qt's texts stay in English.
    return false;
}

HINSTANCE processInstance() {
    return theInstance;
}

void registerMenuTemplate(const char*, std::span<const MenuTemplateItem>) {}
void registerCursorImage(const char*, const PixelArt&, int, int) {}
void registerIconImage(const char*, const PixelArt&) {}

} // namespace platform
