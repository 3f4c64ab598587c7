/*
 * Hands the command's text to the registry's setAddOn() and returns its answer.
 */
#include "registry/cRegCommands.h"

#include "basecore/cReg.h"

cAddonCmd::~cAddonCmd() {}

bool cAddonCmd::execute(cObj* argument, cObj**, cObj*)
{
    return cReg::instance().setAddOn(AttrCmdHelpers::argumentText(argument));
}
