// The mounting loader, made once for the library.
#include "kvarscope/paramio/ParamLoaderStation.h"

template class ParamLoaderStation<sIP_ExtCalib_Params_t, XmlLoader>;
