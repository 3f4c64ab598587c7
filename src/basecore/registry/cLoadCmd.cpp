#include "registry/cRegCommands.h"

#include "basecore/cReg.h"
#include "basecore/cTracer.h"

cLoadCmd::~cLoadCmd() {}

bool cLoadCmd::execute(cObj* argument, cObj**, cObj*)
{
    const QString name = AttrCmdHelpers::argumentText(argument);
    if (name.isEmpty()) {
        // A failure is never silent: the file names no library here.
        cTracer::cerr << "#load: no library name given.";
        cTracer::cerr.endMessage(__FILE__, __LINE__);
        return false;
    }
    return cReg::instance().loadLibrary(name, QString());
}
