#include "registry/cRegCommands.h"

#include "grammar/commandBudget.h"

#include "basecore/cObj.h"
#include "basecore/cReg.h"
#include "basecore/cTracer.h"

cCopyCmd::~cCopyCmd() {}

bool cCopyCmd::execute(cObj* argument, cObj** value, cObj* container)
{
    const QString path = AttrCmdHelpers::argumentText(argument);
    if (path.isEmpty())
        return true;
    const cObj* source = container ? container->getSubObject(path) : cObj::voidObject();
    if (source == cObj::voidObject()) {
        // Not defined earlier in this container: take it from what the
        // registry has read before this file.
        source = cReg::instance().getData(path);
    }
    // A copy the read has no room for is not made; the read then ends.
    if (!AttributeParser::CommandBudget::allowsCopyOf(source))
        return false;
    cObj* copy = source->clone();
    *value = copy;
    if (copy == cObj::voidObject()) {
        cTracer::cerr << "Error in #copy(" << path << "): Referenced path has not been defined before.";
        cTracer::cerr.endMessage(__FILE__, __LINE__);
        return false;
    }
    return true;
}
