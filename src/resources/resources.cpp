/*
 * Registers the program's resources in one call, menus before cursors and icon.
 */
#include "resources/resources.h"

void registerResources() {
    registerMenus();
    registerCursorsAndIcon();
}
