/*
 * Hands the command's text to the registry's addEnvironmentPath() and returns its answer.
 */
#include "registry/cRegCommands.h"

#include "basecore/cReg.h"

cPathCmd::~cPathCmd() {}

bool cPathCmd::execute(cObj* argument, cObj**, cObj*)
{
    return cReg::instance().addEnvironmentPath(AttrCmdHelpers::argumentText(argument));
}
