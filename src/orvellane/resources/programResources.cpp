#include "resources/programResources.h"

#include "docks/dockResources.h"

#include <QtGlobal>

// Q_INIT_RESOURCE declares the registration function where it stands, so
// this must sit outside every namespace.
static void initProgramResourceFile()
{
    Q_INIT_RESOURCE(orvellane_resources);
}

namespace orvellane {

void initProgramResources()
{
    static const bool done = (initProgramResourceFile(), initDockResources(), true);
    (void)done;
}

} // namespace orvellane
