// The image port groups, compiled once here (see pixcore/cIPortImg.h).
#include "pixcore/cIPortImg.h"

#include "flowcore/cPortGroup_impl.h"

PIXCORE_PORT_GROUP_LISTS(template class)
