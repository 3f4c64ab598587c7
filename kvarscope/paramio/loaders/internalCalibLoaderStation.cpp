// The internal calibration loader, made once for the library.
#include "kvarscope/paramio/ParamLoaderStation.h"

template class ParamLoaderStation<s_INTERN_RELATIVE_CALIB_t, XmlLoader>;
