#include "grammar/cAttrCmds.h"
#include "registry/regCommands.h"

cPathCmd::~cPathCmd() {}

bool cPathCmd::execute(cObj* argument, cObj**, cObj*)
{
    return regCommands::path(AttrCmdHelpers::argumentText(argument));
}
