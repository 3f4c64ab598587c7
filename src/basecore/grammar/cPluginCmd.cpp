#include "grammar/cAttrCmds.h"

cPluginCmd::~cPluginCmd() {}

// Needs the registry's folders and library loading, which the registry
// provides; until then the command reports that it cannot run.
bool cPluginCmd::execute(cObj*, cObj**, cObj*)
{
    return AttrCmdHelpers::reportNotAvailable("plugin", __FILE__, __LINE__);
}
