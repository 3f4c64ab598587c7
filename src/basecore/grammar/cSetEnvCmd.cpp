/*
 * Hands the argument text to regCommands::setEnv, whose result becomes the command's own.
 */
#include "grammar/cAttrCmds.h"
#include "registry/regCommands.h"

#include <QByteArray>
#include <QStringList>

cSetEnvCmd::~cSetEnvCmd() {}

bool cSetEnvCmd::execute(cObj* argument, cObj**, cObj*)
{
    return regCommands::setEnv(AttrCmdHelpers::argumentText(argument));
}
