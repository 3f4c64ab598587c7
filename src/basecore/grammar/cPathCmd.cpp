#include "grammar/cAttrCmds.h"

cPathCmd::~cPathCmd() {}

// Needs the registry's folders and library loading, which the registry
// provides; until then the command reports that it cannot run.
bool cPathCmd::execute(cObj*, cObj**, cObj*)
{
    return AttrCmdHelpers::reportNotAvailable("path", __FILE__, __LINE__);
}
