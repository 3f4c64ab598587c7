// The master/slave loader, made once for the library.
#include "kvarscope/paramio/ParamLoaderStation.h"

template class ParamLoaderStation<MasterSlaveParams_t, XmlLoader>;
