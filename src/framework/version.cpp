#include "framework/version.h"
