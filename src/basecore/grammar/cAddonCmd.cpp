#include "grammar/cAttrCmds.h"
#include "registry/regCommands.h"

cAddonCmd::~cAddonCmd() {}

bool cAddonCmd::execute(cObj* argument, cObj**, cObj*)
{
    // The registry installs the services when it exists; without it there is
    // nothing to act on.
    if (!cAttrCmd::getServices().addConfig)
        return AttrCmdHelpers::reportNotAvailable("addon", __FILE__, __LINE__);
    return regCommands::addon(AttrCmdHelpers::argumentText(argument));
}
