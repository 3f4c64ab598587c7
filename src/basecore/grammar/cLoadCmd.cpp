/*
 * Passes the argument text to the loadLibrary service, whose result it returns. An empty name
 * gives false before the services are looked at.
 */
#include "grammar/cAttrCmds.h"

cLoadCmd::~cLoadCmd() {}

bool cLoadCmd::execute(cObj* argument, cObj**, cObj*)
{
    const QString name = AttrCmdHelpers::argumentText(argument);
    if (name.isEmpty())
        return false;
    const cAttrCmdServices& services = cAttrCmd::getServices();
    if (!services.loadLibrary)
        return AttrCmdHelpers::reportNotAvailable("load", __FILE__, __LINE__);
    return services.loadLibrary(name, QString());
}
