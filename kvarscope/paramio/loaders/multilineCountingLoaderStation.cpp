// The counting-line loader of the RS edition, made once for the library.
#include "kvarscope/paramio/ParamLoaderStation.h"

template class ParamLoaderStation<KVAR_RS::MultilineCounting_Params_t, XmlLoader>;
