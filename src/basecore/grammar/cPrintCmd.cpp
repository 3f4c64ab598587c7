/*
 * Traces "path = value" for the object found under path in the container. Without a container the
 * void object is printed; an empty path prints nothing and still succeeds.
 */
#include "grammar/cAttrCmds.h"

#include "basecore/cObj.h"
#include "basecore/cTracer.h"

cPrintCmd::~cPrintCmd() {}

bool cPrintCmd::execute(cObj* argument, cObj**, cObj* container)
{
    const QString path = AttrCmdHelpers::argumentText(argument);
    if (path.isEmpty())
        return true;
    cObj* node = container ? container->getSubObject(path) : cObj::voidObject();
    cTracer::cout << path << " = " << node->toString(false);
    cTracer::cout.endMessage(__FILE__, __LINE__);
    return true;
}
