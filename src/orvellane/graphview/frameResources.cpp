#include "graphview/frameResources.h"

#include <QtGlobal>

// Q_INIT_RESOURCE declares the registration function where it stands, so
// this must sit outside every namespace.
static void initFrameResourceFile()
{
    Q_INIT_RESOURCE(frameResources);
}

namespace graphview {

void initFrameResources()
{
    static const bool done = (initFrameResourceFile(), true);
    (void)done;
}

} // namespace graphview
