/*
 * Hands the argument text to the addConfig service. A configuration that fails to load is traced,
 * yet execute returns true, so its result does not show the failure.
 */
#include "grammar/cAttrCmds.h"

#include "basecore/cTracer.h"

cIncludeCmd::~cIncludeCmd() {}

bool cIncludeCmd::execute(cObj* argument, cObj**, cObj*)
{
    const QString name = AttrCmdHelpers::argumentText(argument);
    const cAttrCmdServices& services = cAttrCmd::getServices();
    if (!services.addConfig)
        return AttrCmdHelpers::reportNotAvailable("include", __FILE__, __LINE__);
    if (!services.addConfig(name, true)) {
        cTracer::cerr << name << " could not be loaded.";
        cTracer::cerr.endMessage(__FILE__, __LINE__);
    }
    return true;
}
