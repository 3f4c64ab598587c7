#pragma once
// The image library's start-up routine; it runs once while pixcore loads.

#include "pixcore/pixcore_export.h"

// Registers the pixel-type creators and makes cImg known to Qt's meta types.
PIXCORE_EXPORT void initImageLibrary();
