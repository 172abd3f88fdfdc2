#include "resources/resources.h"

#include "resources/dialog_templates.h"

void registerResources() {
    registerMenus();
    registerCursorsAndIcon();
    registerDialogTemplates();
}
