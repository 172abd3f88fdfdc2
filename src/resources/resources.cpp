#include "resources/resources.h"

void registerResources() {}
