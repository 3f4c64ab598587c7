// The elevation-map loader, made once for the library.
#include "kvarscope/paramio/ParamLoaderStation.h"

template class ParamLoaderStation<sIP_ElevationMap_Params_t, XmlLoader>;
