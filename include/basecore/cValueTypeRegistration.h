#pragma once
// Registration of the value types, run once while basecore loads.

#include "basecore/basecore_export.h"

// Registers the 62 value types with the type registry and their names with
// Qt's meta-type system. Runs once while basecore loads.
BASECORE_EXPORT bool registerValueTypes();

// Exported, argument- and effect-free entry points kept for callers that
// expect them.
BASECORE_EXPORT void VLDEnable();
BASECORE_EXPORT void VLDDisable();
