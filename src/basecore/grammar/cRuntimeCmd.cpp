#include "grammar/cAttrCmds.h"
#include "registry/regCommands.h"

cRuntimeCmd::~cRuntimeCmd() {}

bool cRuntimeCmd::execute(cObj* argument, cObj**, cObj*)
{
    return regCommands::runtime(AttrCmdHelpers::argumentText(argument));
}
