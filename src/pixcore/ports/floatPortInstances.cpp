// The typed transport of float numbers, compiled once here.
#include "pixcore/cPortFloat.h"

template class cBufferT<float>;
template class cOPort<float>;
template class cIPort<float>;
template class cImport<float>;
template class cExport<float>;
template class cBufferConverter<float>;
