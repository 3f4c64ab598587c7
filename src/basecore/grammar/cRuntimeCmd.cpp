#include "grammar/cAttrCmds.h"

cRuntimeCmd::~cRuntimeCmd() {}

// Needs the registry's folders and library loading, which the registry
// provides; until then the command reports that it cannot run.
bool cRuntimeCmd::execute(cObj*, cObj**, cObj*)
{
    return AttrCmdHelpers::reportNotAvailable("runtime", __FILE__, __LINE__);
}
