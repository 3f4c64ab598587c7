#include "grammar/cAttrCmds.h"

cAddonCmd::~cAddonCmd() {}

// Needs the registry's folders and library loading, which the registry
// provides; until then the command reports that it cannot run.
bool cAddonCmd::execute(cObj*, cObj**, cObj*)
{
    return AttrCmdHelpers::reportNotAvailable("addon", __FILE__, __LINE__);
}
