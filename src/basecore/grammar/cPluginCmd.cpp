#include "grammar/cAttrCmds.h"
#include "registry/regCommands.h"

cPluginCmd::~cPluginCmd() {}

bool cPluginCmd::execute(cObj* argument, cObj**, cObj*)
{
    // The registry installs the services when it exists; without it there is
    // nothing to act on.
    if (!cAttrCmd::getServices().addConfig)
        return AttrCmdHelpers::reportNotAvailable("plugin", __FILE__, __LINE__);
    return regCommands::plugin(AttrCmdHelpers::argumentText(argument));
}
