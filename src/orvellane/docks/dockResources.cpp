#include "docks/dockResources.h"

#include <QtGlobal>

// Q_INIT_RESOURCE declares the registration function where it stands, so
// this must sit outside every namespace.
static void initDocksResourceFile()
{
    Q_INIT_RESOURCE(docks);
}

namespace orvellane {

void initDockResources()
{
    static const bool done = (initDocksResourceFile(), true);
    (void)done;
}

} // namespace orvellane
