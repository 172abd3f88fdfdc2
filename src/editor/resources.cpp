/*
 * Registers the menus, accelerators, pictures and dialog templates in one call.
 */
#include "editor/resources.h"

#include "editor/dialog_templates.h"

void registerResources() {
    registerMenus();
    registerAccelerators();
    registerCursorsAndIcon();
    registerDialogTemplates();
}
