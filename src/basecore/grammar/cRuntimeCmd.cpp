#include "grammar/cAttrCmds.h"
#include "registry/regCommands.h"

cRuntimeCmd::~cRuntimeCmd() {}

bool cRuntimeCmd::execute(cObj* argument, cObj**, cObj*)
{
    // The registry installs the services when it exists; without it there is
    // nothing to act on.
    if (!cAttrCmd::getServices().addConfig)
        return AttrCmdHelpers::reportNotAvailable("runtime", __FILE__, __LINE__);
    return regCommands::runtime(AttrCmdHelpers::argumentText(argument));
}
