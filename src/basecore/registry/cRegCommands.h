#pragma once
// The '#' commands whose bodies need the registry, the runtime folders or
// the process environment. The registry registers them when it starts.

#include "grammar/cAttrCmds.h"

ORV_DECLARE_ATTR_CMD(cAddonCmd)
ORV_DECLARE_ATTR_CMD(cCopyCmd)
ORV_DECLARE_ATTR_CMD(cFileCmd)
ORV_DECLARE_ATTR_CMD(cIncludeCmd)
ORV_DECLARE_ATTR_CMD(cLoadCmd)
ORV_DECLARE_ATTR_CMD(cPathCmd)
ORV_DECLARE_ATTR_CMD(cPluginCmd)
ORV_DECLARE_ATTR_CMD(cRuntimeCmd)
ORV_DECLARE_ATTR_CMD(cSetEnvCmd)

// Puts the commands above into the command table; called once by the
// registry's constructor.
void registerRegistryCommands();
