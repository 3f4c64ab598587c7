// The coordinate-transform loader, made once for the library.
#include "kvarscope/paramio/ParamLoaderStation.h"

template class ParamLoaderStation<sIP_CoordTrafo_Params_t, XmlLoader>;
