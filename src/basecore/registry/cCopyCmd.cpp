#include "registry/cRegCommands.h"

#include "basecore/cObj.h"
#include "basecore/cReg.h"
#include "basecore/cTracer.h"

cCopyCmd::~cCopyCmd() {}

bool cCopyCmd::execute(cObj* argument, cObj** value, cObj* container)
{
    const QString path = AttrCmdHelpers::argumentText(argument);
    if (path.isEmpty())
        return true;
    cObj* copy = container ? container->getSubObject(path)->clone() : cObj::voidObject();
    if (copy == cObj::voidObject()) {
        // Not defined earlier in this container: take it from what the
        // registry has read before this file.
        copy = cReg::instance().getData(path)->clone();
    }
    *value = copy;
    if (copy == cObj::voidObject()) {
        cTracer::cerr << "Error in #copy(" << path << "): Referenced path has not been defined before.";
        cTracer::cerr.endMessage(__FILE__, __LINE__);
        return false;
    }
    return true;
}
