#include "grammar/cAttrCmds.h"
#include "registry/regCommands.h"

cPathCmd::~cPathCmd() {}

bool cPathCmd::execute(cObj* argument, cObj**, cObj*)
{
    // The registry installs the services when it exists; without it there is
    // nothing to act on.
    if (!cAttrCmd::getServices().addConfig)
        return AttrCmdHelpers::reportNotAvailable("path", __FILE__, __LINE__);
    return regCommands::path(AttrCmdHelpers::argumentText(argument));
}
