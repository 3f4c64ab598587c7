// The zone-occupancy loader, made once for the library.
#include "kvarscope/paramio/ParamLoaderStation.h"

template class ParamLoaderStation<IP_ZoneOccupancy_Params_t, XmlLoader>;
