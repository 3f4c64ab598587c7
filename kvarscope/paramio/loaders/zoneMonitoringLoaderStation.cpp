// The zone-monitoring loader, made once for the library.
#include "kvarscope/paramio/ParamLoaderStation.h"

template class ParamLoaderStation<IP_ZoneMonitoring_Params_t, XmlLoader>;
