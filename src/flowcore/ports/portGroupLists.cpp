// The port groups over flowcore's common input lists, compiled once here;
// a station over one of these lists needs no more than flowcore/cPortGroup.h.
#include "flowcore/cPortGroup_impl.h"

FLOWCORE_PORT_GROUP_LISTS(template class)
