#include "grammar/cAttrCmds.h"
#include "registry/regCommands.h"

cPluginCmd::~cPluginCmd() {}

bool cPluginCmd::execute(cObj* argument, cObj**, cObj*)
{
    return regCommands::plugin(AttrCmdHelpers::argumentText(argument));
}
