#include "grammar/cAttrCmds.h"
#include "registry/regCommands.h"

cAddonCmd::~cAddonCmd() {}

bool cAddonCmd::execute(cObj* argument, cObj**, cObj*)
{
    return regCommands::addon(AttrCmdHelpers::argumentText(argument));
}
