#include "registry/cRegCommands.h"

#include "basecore/cReg.h"
#include "basecore/cTracer.h"

cIncludeCmd::~cIncludeCmd() {}

bool cIncludeCmd::execute(cObj* argument, cObj**, cObj*)
{
    const QString name = AttrCmdHelpers::argumentText(argument);
    if (!cReg::instance().addConfig(name, true)) {
        cTracer::cerr << name << " could not be loaded.";
        cTracer::cerr.endMessage(__FILE__, __LINE__);
    }
    return true;
}
