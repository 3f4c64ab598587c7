// The UWB-fusion loader, made once for the library.
#include "kvarscope/paramio/ParamLoaderStation.h"

template class ParamLoaderStation<UWBFusion_Params_t, XmlLoader>;
